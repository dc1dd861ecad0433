// What the user types into the bound boxes of the release and track editors is what is stored:
// each kind of box (date, price, number, track length, one-line text, memo), empty and holding
// a value, under two locales, typed into as the first change of an unmodified record (the
// first key is the one that puts the record into edit state), saved and read back from the
// file. A text a box cannot read changes nothing.

#include "core/dmImages.h"
#include "core/uDialogs.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "ui/editing/frmEditRelease.h"
#include "ui/editing/frmEditTrack.h"
#include "ui/widgets/editors/TValueEditor.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Shows the tab page that holds Box, in every tab widget around it.
void ShowTabOf(QWidget *Box)
{
    for (QWidget *page = Box; page->parentWidget() && page->parentWidget()->parentWidget(); page = page->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget()); tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
}

// The text the box shows, whatever its kind.
QString ShownText(QWidget *Input)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(Input))
        return memo->toPlainText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(Input))
        return spin->text();
    return qobject_cast<QLineEdit *>(Input)->text();
}

// Types Text into the box named BoxName of Window as the user does: the box gets the focus,
// what it holds is selected (Ctrl+A) and typed over. Returns the widget typed into.
QWidget *TypeInto(QWidget &Window, const QString &BoxName, const QString &Text)
{
    auto *box = Window.findChild<TValueEditor *>(BoxName);
    if (!box)
        qFatal("no box %s", qPrintable(BoxName));
    ShowTabOf(box);
    QWidget *input = box->focusProxy();
    input->setFocus();
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(input, Text);
    return input;
}

// Stored is the value Expected: a number within rounding, anything else by its text.
bool SameStored(const QVariant &Stored, const QVariant &Expected)
{
    if (Expected.typeId() == QMetaType::Double)
        return qFuzzyCompare(Stored.toDouble(), Expected.toDouble());
    return Stored.toString() == Expected.toString();
}

} // namespace

class TestTypedValues : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    QStringList FMessages;
    qint64 FHolding = 0;
    qint64 FEmpty = 0;

    TDataModuleMain &Module() { return FCollection->Module; }
    QVariant Stored(const QString &Sql) const { return FCollection->Scalar(Sql); }

    // Rows of the typing tests: locale, box, its field, typed text and the stored value, for
    // a record whose field is empty and for one holding a value (typed over).
    using TTypingRow = std::tuple<const char *, const char *, const char *, const char *, QVariant>;
    static void TypingRows(const QList<TTypingRow> &Rows, const QStringList &Sources = {QString()})
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("holding");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        for (const QString &source : Sources)
            for (const auto &[locale, box, field, typed, stored] : Rows)
                for (const bool holding : {false, true})
                    QTest::addRow("%s %s %s%s", locale, box, holding ? "holding a value" : "empty",
                                  qPrintable(source.isEmpty() ? source : QStringLiteral(", ") + source))
                        << QString::fromLatin1(locale) << holding << source << QString::fromLatin1(box)
                        << QString::fromLatin1(field) << QString::fromUtf8(typed) << stored;
    }

    // The release editor on the record with the value or the empty one.
    std::unique_ptr<TReleaseEditForm> OpenReleaseEditor(bool Holding)
    {
        if (!Module().qReleasesMain.LocateKey(Holding ? FHolding : FEmpty))
            return nullptr;
        auto editor = std::make_unique<TReleaseEditForm>(nullptr);
        editor->show();
        return QTest::qWaitForWindowActive(editor.get()) ? std::move(editor) : nullptr;
    }

    QVariant StoredRelease(const QString &Field, bool Holding) const
    {
        return Stored(QStringLiteral("SELECT %1 FROM Releases WHERE ID = %2").arg(Field).arg(Holding ? FHolding : FEmpty));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        CreateDataModuleImages();
        krvtest::RecordMessages(FMessages);
    }

    void init()
    {
        FMessages.clear();
        FCollection.reset();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        Module().ExecSQL(QStringLiteral(
            "INSERT INTO Releases (Artist, ReleaseName, ReleaseDate, ReleaseYear, DatePurchased, Price, Label, Comments) "
            "VALUES ('A', 'Holding', '2024-02-29', 1999, '2024-02-29', 1234.5, 'Old', 'Old'), ('B', 'Empty', NULL, "
            "NULL, NULL, NULL, NULL, NULL)"));
        FHolding = Module().ExecScalarInt(QStringLiteral("SELECT ID FROM Releases WHERE ReleaseName = 'Holding'"));
        FEmpty = Module().ExecScalarInt(QStringLiteral("SELECT ID FROM Releases WHERE ReleaseName = 'Empty'"));
        Module().ExecSQL(QStringLiteral("INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle, Artist, TrackLength, BPM, Lyrics, "
                                        "Comments) VALUES (%1, 1, 'Holding', 'Old', 0.01, 100, CAST('Old' AS BLOB), "
                                        "CAST('Old' AS BLOB)), (%1, 2, 'Empty', NULL, NULL, NULL, NULL, NULL)")
                             .arg(FHolding));
        Module().qReleasesMain.Refresh();
    }

    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join(u'\n')));
    }

    void typedIntoTheReleaseEditor_data()
    {
        TypingRows({{"en_US", "edtDatePurchased", "DatePurchased", "12/17/2026", "2026-12-17"},
                    {"de_DE", "edtDatePurchased", "DatePurchased", "17.12.2026", "2026-12-17"},
                    {"en_US", "edtReleaseDate", "ReleaseDate", "12/17/26", "2026-12-17"},
                    {"de_DE", "edtReleaseDate", "ReleaseDate", "17.12.26", "2026-12-17"},
                    {"en_US", "edtPrice", "Price", "99", 99.0},
                    {"en_US", "edtPrice", "Price", "1,234.56", 1234.56},
                    {"de_DE", "edtPrice", "Price", "1.234,56", 1234.56},
                    {"en_US", "edtYear", "ReleaseYear", "2026", 2026},
                    {"de_DE", "edtYear", "ReleaseYear", "2026", 2026},
                    {"en_US", "edtLabel", "Label", "ABC", "ABC"},
                    {"de_DE", "edtLabel", "Label", "ABC", "ABC"},
                    {"en_US", "memComments", "Comments", "ABC", "ABC"},
                    {"de_DE", "memComments", "Comments", "ABC", "ABC"}});
    }

    // The box keeps the typed text while it is stored, and the file gets what was typed.
    void typedIntoTheReleaseEditor()
    {
        QFETCH(QString, locale);
        QFETCH(bool, holding);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QLocale::setDefault(QLocale(locale));
        const std::unique_ptr<TReleaseEditForm> editor = OpenReleaseEditor(holding);
        QVERIFY(editor);
        QWidget *input = TypeInto(*editor, box, typed);
        QCOMPARE(ShownText(input), typed);
        editor->UpdateActions();
        editor->actSaveAndClose->trigger();
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        const QVariant inFile = StoredRelease(field, holding);
        QVERIFY2(SameStored(inFile, stored), qPrintable(inFile.toString()));
    }

    void typedIntoTheTrackEditor_data()
    {
        TypingRows({{"en_US", "edtTrackLength", "TrackLength", "3:45", 225 / 86400.0},
                    {"de_DE", "edtTrackLength", "TrackLength", "1:02:03", 3723 / 86400.0},
                    {"en_US", "edtBPM", "BPM", "120", 120},
                    {"de_DE", "edtDiscNo", "DiscNo", "2", 2},
                    {"en_US", "edtArtist", "Artist", "ABC", "ABC"},
                    {"de_DE", "memLyrics", "Lyrics", "ABC", "ABC"},
                    {"en_US", "memComments", "Comments", "ABC", "ABC"}},
                   {QStringLiteral("the release's tracks"), QStringLiteral("all tracks")});
    }

    // The track editor bound to the release's tracks (the release editor's) and rebound to
    // all tracks (the main window's tracks view).
    void typedIntoTheTrackEditor()
    {
        QFETCH(QString, locale);
        QFETCH(bool, holding);
        QFETCH(QString, source);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QLocale::setDefault(QLocale(locale));
        const bool all = source == QLatin1String("all tracks");
        TDataSet &tracks = all ? Module().qTracksAll : Module().qTracksDetail;
        QVERIFY(Module().qReleasesMain.LocateKey(FHolding));
        tracks.Refresh();
        const QString title = holding ? QStringLiteral("Holding") : QStringLiteral("Empty");
        QVERIFY(tracks.Locate(QStringLiteral("TrackTitle"), title));
        TEditTrackForm editor(nullptr);
        editor.BindDataSource(all ? &Module().dsTracksAll : &Module().dsTracksDetail);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QWidget *input = TypeInto(editor, box, typed);
        QCOMPARE(ShownText(input), typed);
        editor.UpdateActions();
        editor.actSave->trigger();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const QVariant inFile = Stored(QStringLiteral("SELECT %1 FROM Tracks WHERE TrackTitle = '%2'").arg(field, title));
        QVERIFY2(SameStored(inFile, stored), qPrintable(inFile.toString()));
    }

    void unreadableTextChangesNothing_data()
    {
        TypingRows({{"C", "edtReleaseDate", "ReleaseDate", "1959-08-17", QVariant()},
                    {"C", "edtReleaseDate", "ReleaseDate", "30.11.1979", QVariant()},
                    {"C", "edtReleaseDate", "ReleaseDate", "30-11-1979", QVariant()},
                    {"en_GB", "edtDatePurchased", "DatePurchased", "12/17/2026", QVariant()},
                    {"en_US", "edtPrice", "Price", "cheap", QVariant()},
                    {"de_DE", "edtYear", "ReleaseYear", "-", QVariant()}});
    }

    // On leaving, the box shows the stored value again, and the file keeps it.
    void unreadableTextChangesNothing()
    {
        QFETCH(QString, locale);
        QFETCH(bool, holding);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QLocale::setDefault(QLocale(locale));
        const QVariant before = StoredRelease(field, holding);
        const std::unique_ptr<TReleaseEditForm> editor = OpenReleaseEditor(holding);
        QVERIFY(editor);
        const QString shownBefore = ShownText(editor->findChild<TValueEditor *>(box)->focusProxy());
        QWidget *input = TypeInto(*editor, box, typed);
        QTest::keyClick(input, Qt::Key_Tab);
        QVERIFY(!input->hasFocus());
        QCOMPARE(ShownText(input), shownBefore);
        editor->UpdateActions();
        if (editor->IsModified())
            editor->actSaveAndClose->trigger();
        else
            editor->reject();
        QCOMPARE(StoredRelease(field, holding), before);
    }
};

KRV_TEST_MAIN(TestTypedValues)
#include "tst_typedvalues.moc"
