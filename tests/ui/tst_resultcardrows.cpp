// The rows of the add-music window's result cards: the user hides and moves them in the
// customization list, the arrangement is kept with the window's layout (a damaged one is
// ignored), and every tab's cards are painted and sized after it.
// Cells give hints: a blank cover, a text cut short.

#include "core/dmImages.h"
#include "core/uObjs.h"
#include "core/uRegistry.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "core/uZRStyles.h"
#include "lookup/search/uAddMusicSearch.h"
#include "lookup/search/uResultTabs.h"
#include "lookup/uInfoGrabber.h"
#include "ui/lookup/frmAddMusic.h"
#include "ui/lookup/uResultCardRows.h"
#include "ui/lookup/uResultCardView.h"
#include "support/TestEnvironment.h"
#include "support/TUiTestHelpers.h"
#include "ui/widgets/grid/TGridCustomizationDialog.h"

#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>

namespace {

const QString WindowName = QStringLiteral("AddMusicForm");
const QString RowPrefix = QStringLiteral("SearchGridCardViewRow");

QString Key()
{
    return TResultCardRows::LayoutKey(WindowName);
}

// A card whose label is blank, so its row is never shown.
TResultCard SampleCard()
{
    TResultCard card;
    card.DataProvider = QStringLiteral("Fake");
    card.Release = std::make_unique<TAlbumRelease>();
    card.Release->Artist = QStringLiteral("Artist");
    card.Release->ReleaseTitle = QStringLiteral("Title");
    card.Release->ReleaseDate = QStringLiteral("2001");
    card.Release->Label = QStringLiteral("  ");
    card.Release->ReleaseType = QStringLiteral("CD");
    return card;
}

QStringList ShownFields(const TResultCardRows &Rows)
{
    const TResultCard card = SampleCard();
    QStringList fields;
    for (const TGridItem *row : Rows.ShownRows(card))
        fields << row->FieldName;
    return fields;
}

// In the customization list as the user would: checks the rows of Show, unchecks those of
// Hide and moves the row Top to the top of the list, then OK.
void Customize(TResultCardRows &Rows, const QStringList &Hide, const QString &Top, const QStringList &Show = {},
               QWidget *Parent = nullptr)
{
    WhenModal([&](QDialog &Dialog) {
        QListWidget &list = *static_cast<TGridCustomizationDialog &>(Dialog).List();
        const auto fieldOf = [&Rows](const QListWidgetItem *Entry) {
            for (const TGridItem &item : Rows.Items())
                if (TResultCardRows::Caption(item) == Entry->text())
                    return item.FieldName;
            return QString();
        };
        for (int row = 0; row < list.count(); ++row) {
            const QString field = fieldOf(list.item(row));
            if (Show.contains(field) || Hide.contains(field))
                list.item(row)->setCheckState(Hide.contains(field) ? Qt::Unchecked : Qt::Checked);
        }
        for (int row = 0; row < list.count(); ++row)
            if (fieldOf(list.item(row)) == Top)
                list.insertItem(0, list.takeItem(row));
        Dialog.accept();
    });
    Rows.Customize(Parent);
}

const QStringList AllRows{"Cover", "DataProvider", "Artist", "ReleaseName", "ReleaseDate", "Label", "Type"};

} // namespace

class TestResultCardRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InitializeGlobals();
        CreateDataModuleImages();
        CreateZRStyles();
        QVERIFY(LoadLanguage(QStringLiteral("English")));
    }

    void init()
    {
        RegistryDeleteKey(HKEY_CURRENT_USER, Key());
    }

    // What is stored (null: nothing), then the user's edits; the rows a card shows, which
    // also come back from the settings.
    void arrangement_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("hide");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QStringList>("shown");
        const QStringList design{"Cover", "DataProvider", "Artist", "ReleaseName", "ReleaseDate", "Type"};
        const QByteArray restored = R"({"Items":[{"Name":"SearchGridCardViewRowType","Visible":true},
                                                 {"Name":"SearchGridCardViewRowCover","Visible":false},
                                                 {"Name":"SearchGridCardViewRowArtist","Visible":true}]})";
        QTest::newRow("design") << QByteArray() << QStringList{} << QString() << design;
        QTest::newRow("hide") << QByteArray() << QStringList{"Cover", "Artist"} << QString()
                              << QStringList{"DataProvider", "ReleaseName", "ReleaseDate", "Type"};
        QTest::newRow("move") << QByteArray() << QStringList{} << "Type"
                              << QStringList{"Type", "Cover", "DataProvider", "Artist", "ReleaseName", "ReleaseDate"};
        QTest::newRow("hide and move") << QByteArray() << QStringList{"DataProvider", "Type"} << "ReleaseDate"
                                       << QStringList{"ReleaseDate", "Cover", "Artist", "ReleaseName"};
        QTest::newRow("empty row moved stays out") << QByteArray() << QStringList{} << "Label" << design;
        QTest::newRow("every row hidden") << QByteArray() << AllRows << QString() << QStringList{};
        QTest::newRow("restored") << restored << QStringList{} << QString() << QStringList{"Type", "Artist"};
        QTest::newRow("restored, then a hidden row moved") << restored << QStringList{} << "Cover"
                                                           << QStringList{"Type", "Artist"};
        QTest::newRow("unknown row ignored")
            << QByteArray(R"({"Items":[{"Name":"SearchGridCardViewRowNoSuch","Visible":true},
                                       {"Name":"SearchGridCardViewRowArtist","Visible":true}]})")
            << QStringList{} << QString() << QStringList{"Artist"};
        QTest::newRow("damaged") << QByteArray(R"({"Items":[{"Name":"SearchGridCardViewRowArtist")") << QStringList{}
                                 << QString() << design;
        QTest::newRow("rows not a list") << QByteArray(R"({"Items":"SearchGridCardViewRowArtist"})") << QStringList{}
                                         << QString() << design;
        QTest::newRow("names no row") << QByteArray(R"({"Items":[{"Name":"GridMainDBCardViewArtist","Visible":true}]})")
                                      << QStringList{} << QString() << design;
    }
    void arrangement()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, hide);
        QFETCH(QString, top);
        QFETCH(QStringList, shown);
        if (!stored.isNull())
            RegistryWriteBinary(HKEY_CURRENT_USER, Key(), QStringLiteral("Layout"), stored);
        {
            TResultCardRows rows;
            rows.Restore(Key());
            Customize(rows, hide, top);
            QCOMPARE(ShownFields(rows), shown);
            QCOMPARE(rows.Items().size(), std::size_t(7)); // every row stays offered
            rows.Store(Key());
        }
        TResultCardRows again;
        QVERIFY(again.Restore(Key()));
        QCOMPARE(ShownFields(again), shown);
    }

    // The window's cards follow the arrangement at once, in every tab and in tabs opened
    // later: their heights, and where the picture is painted. Hiding every row leaves a card
    // that can still be selected. The arrangement comes back with the window.
    void cardsFollowTheRows()
    {
        *GlobalInfoGrabber = TInfoGrabber();
        {
            TAddMusicForm form;
            form.resize(900, 600);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QVERIFY(form.SearchGrid->cornerWidget(Qt::TopRightCorner)->isVisible());
            TResultCardView &first = *form.CurrentView();
            const auto addCard = [&form](TResultCardView &View) {
                TResultCard &card = form.FSearch->Tabs.AddCard(*form.FSearch->Tabs.FindTab(View.TabId()),
                                                               std::move(SampleCard().Release));
                card.DataProvider = QStringLiteral("Fake");
                card.Thumbnail = QImage(75, 75, QImage::Format_RGB32);
                card.Thumbnail.fill(Qt::red);
                View.SyncCards();
            };
            addCard(first);
            const int line = first.fontMetrics().height() + 2;
            const auto cardRect = [](TResultCardView &View) { return View.visualItemRect(View.item(0)); };
            const auto redAt = [](TResultCardView &View, const QRect &Card, int Top) {
                const QImage shot = View.viewport()->grab().toImage();
                // just inside the picture's top edge
                return shot.pixelColor(Card.left() + 2 + 6 + 37, Card.top() + 2 + 6 + Top + 2) == QColor(Qt::red);
            };
            // design: the picture first, six rows beside it; cards 349 wide
            QCOMPARE(cardRect(first).height(), 4 + 12 + std::max(75, 5 * line));
            QCOMPARE(cardRect(first).width(), 349 + 4);
            QVERIFY(redAt(first, cardRect(first), 0));
            // text rows alternate the even and odd styles, Artist (under the caption) even
            const auto rowColour = [&first, &cardRect, line](int Row) {
                const QRect card = cardRect(first);
                return first.viewport()->grab().toImage().pixelColor(card.right() - 10,
                                                                      card.top() + 2 + 6 + Row * line + line / 2);
            };
            QCOMPARE(rowColour(1), dmZRStyles->cxStyleEven.Color);
            QCOMPARE(rowColour(2), dmZRStyles->cxStyleOdd.Color);
            QCOMPARE(rowColour(3), dmZRStyles->cxStyleEven.Color);

            // Artist on top, across the card; the picture under it with four rows beside it
            Customize(*form.CardRows, {}, "Artist", {}, &form);
            QCOMPARE(cardRect(first).height(), 4 + 12 + line + std::max(75, 4 * line));
            QVERIFY(!redAt(first, cardRect(first), 0));
            QVERIFY(redAt(first, cardRect(first), line));

            form.actNewTab->trigger();
            TResultCardView &second = *form.CurrentView();
            QVERIFY(&second != &first);
            addCard(second);
            QCOMPARE(cardRect(second).height(), cardRect(first).height());
            QVERIFY(redAt(second, cardRect(second), line));

            Customize(*form.CardRows, AllRows, {}, {}, &form);
            QCOMPARE(cardRect(second).height(), 4 + 12 + line);
            QTest::mouseClick(second.viewport(), Qt::LeftButton, {}, cardRect(second).center());
            QCOMPARE(second.selectedItems().size(), 1);
            form.SearchGrid->setCurrentWidget(&first);
            QCOMPARE(cardRect(first).height(), 4 + 12 + line);

            Customize(*form.CardRows, {"Label"}, "Type", AllRows, &form);
        }
        TAddMusicForm form;
        QCOMPARE(form.CardRows->Items().front().FieldName, QString("Type"));
        QCOMPARE(ShownFields(*form.CardRows),
                 (QStringList{"Type", "Artist", "Cover", "DataProvider", "ReleaseName", "ReleaseDate"}));
    }

    // Hints: a blank cover says there is no picture, a thumbnail says nothing, and a text cut
    // short shows whole.
    void cellHints()
    {
        *GlobalInfoGrabber = TInfoGrabber();
        TAddMusicForm form;
        form.resize(900, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TResultCardView &view = *form.CurrentView();
        TResultTab &tab = *form.FSearch->Tabs.FindTab(view.TabId());
        TResultCard &blank = form.FSearch->Tabs.AddCard(tab, std::move(SampleCard().Release));
        blank.Release->Artist = QString(200, QChar('x'));
        TResultCard &pictured = form.FSearch->Tabs.AddCard(tab, std::move(SampleCard().Release));
        pictured.Thumbnail = QImage(75, 75, QImage::Format_RGB32);
        blank.DataProvider = pictured.DataProvider = QStringLiteral("Fake"); // the caption row on top
        view.SyncCards();
        const int line = view.fontMetrics().height() + 2;
        const auto hintAt = [&view](int Row, QPoint Offset) {
            QToolTip::hideText();
            (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }); // a tip goes after a moment
            const QPoint at = view.visualItemRect(view.item(Row)).topLeft() + Offset;
            QHelpEvent event(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view.viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const QPoint picture(2 + 6 + 30, 2 + 6 + 30);
        const QPoint artist(2 + 6 + 75 + 6 + 20, 2 + 6 + line + line / 2);
        const QPoint title(artist + QPoint(0, line));
        QCOMPARE(hintAt(0, picture), Translate("cSHintNoImage"));
        QCOMPARE(hintAt(1, picture), QString());
        const QString artistHint = hintAt(0, artist);
        QVERIFY2(artistHint.endsWith(blank.Release->Artist), qPrintable(artistHint));
        QCOMPARE(hintAt(0, title), QString());
    }
};

KRV_TEST_MAIN(TestResultCardRows)
#include "tst_resultcardrows.moc"
