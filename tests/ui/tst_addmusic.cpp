// The add-music window against a fake service on 127.0.0.1: barcode lines become tabs, the
// chosen cards reach the collection through the main window, the ribbon tabs follow the
// command used, answers that come after their card, tab or window has gone touch nothing,
// the details tree opens its link and its cover, and the window's choices come back when it
// opens again.

#include "core/db/TSQLiteConnection.h"
#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uObjs.h"
#include "core/uStringUtils.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "lookup/download/uTestHostMap.h"
#include "lookup/queue/uDownloadQueue.h"
#include "lookup/search/uAddMusicSearch.h"
#include "lookup/uCD.h"
#include "lookup/uInfoGrabber.h"
#include "ui/lookup/frmAddBarcodes.h"
#include "ui/lookup/frmAddMusic.h"
#include "ui/lookup/uResultCardView.h"
#include "ui/lookup/uSearchThroughList.h"
#include "support/TFakeWebServer.h"
#include "support/TMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TUiTestHelpers.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/dialogs/frmShowPicture.h"
#include "ui/widgets/ribbon/TKeyboardStatePanel.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QLabel>
#include <QTreeWidget>

using namespace krvtest;

namespace {

constexpr int LateMs = 400;

// Drives without a readable disc; the trays opened are kept.
class TDrives : public TCDDrives
{
public:
    explicit TDrives(QStringList Drives) : FDrives(std::move(Drives)) {}
    std::optional<TDiscTOC> ReadTOC(const QString &) override { return std::nullopt; }
    QStringList ListDrives() override { return FDrives; }
    void Eject(const QString &Device) override { Ejected << Device; }
    QStringList Ejected;

private:
    QStringList FDrives;
};

const QStringList TwoDrives{"/dev/sr0", "/dev/sr1"};

const TResultTab &CurrentTab(const TAddMusicForm &Form)
{
    return *Form.FSearch->Tabs.FindTab(Form.CurrentView()->TabId());
}

// C's pictures are red, and no other picture is.
bool IsRed(const QImage &Image)
{
    const QColor colour = Image.pixelColor(Image.width() / 2, Image.height() / 2);
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

QTreeWidgetItem *DetailsRow(const TAddMusicForm &Form, const QString &NameKey)
{
    const QList<QTreeWidgetItem *> rows =
        Form.tvDetails->findItems(Translate(NameKey), Qt::MatchExactly | Qt::MatchRecursive, 0);
    return rows.value(0);
}

// The picture the details tree's cover row shows.
QImage CoverShown(const TAddMusicForm &Form)
{
    const auto *picture = qobject_cast<QLabel *>(Form.tvDetails->itemWidget(DetailsRow(Form, "cSFieldCover"), 1));
    return picture ? picture->pixmap().toImage() : QImage();
}

QPoint ValueCell(const QTreeWidget &Tree, QTreeWidgetItem *Row)
{
    return Tree.visualRect(Tree.indexFromItem(Row, 1)).center();
}

// A new, empty collection in Folder, named by DBPath: the main window opens it.
void NewCollectionIn(const QTemporaryDir &Folder)
{
    DBPath = Folder.filePath("collection.db");
    TDataModuleMain module;
    module.CreateDatabase(DBPath, TDataModuleMain::GetNewDatabaseScript());
}

QStringList TabCaptions(const TAddMusicForm &Form)
{
    QStringList captions;
    for (int i = 0; i < Form.SearchGrid->count(); ++i)
        captions << Form.SearchGrid->tabText(i);
    return captions;
}

} // namespace

class TestAddMusic : public QObject
{
    Q_OBJECT

    QTemporaryDir FFolder;
    std::unique_ptr<TFakeWebServer> FServer;
    QStringList FMessages;
    qsizetype FAskedBefore = 0;
    const QByteArray FThumb = EncodedImage({250, 250}, Qt::darkMagenta, "JPG");
    const QByteArray FCover = EncodedImage({1000, 1000}, Qt::darkMagenta, "JPG");
    // The path whose answer comes LateMs late; empty: none.
    QString FLate;

    static void WaitForQueue()
    {
        QTRY_VERIFY_WITH_TIMEOUT(GlobalDownloadQueue()->Count() + GlobalDownloadQueue()->RunningDownloads() == 0, 20000);
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents();
    }

    int AskedInTest(const QString &Path) const
    {
        const QList<TFakeRequest> asked = FServer->Requests().mid(FAskedBefore);
        return int(std::count_if(asked.cbegin(), asked.cend(),
                                 [&Path](const TFakeRequest &Request) { return Request.Path == Path; }));
    }

    QStringList BarcodesAsked() const
    {
        QStringList barcodes;
        for (const TFakeRequest &request : FServer->Requests().mid(FAskedBefore))
            if (request.Path == "/search")
                barcodes << QUrl::fromEncoded(request.Target).query().section('=', 1);
        return barcodes;
    }

    // Only the fake entry; the main window loads the shipped definitions when it opens.
    void LoadFakeDefinitions()
    {
        *GlobalInfoGrabber = TInfoGrabber();
        GlobalInfoGrabber->LoadFromFile(FFolder.filePath("infograbber.xml"));
    }

private slots:
    void initTestCase()
    {
        qunsetenv("http_proxy");
        InstallIconTheme();
        InitializeGlobals();
        InetAccess = 1;
        CreateDataModuleImages();
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        SetCDDrives(std::make_unique<TDrives>(TwoDrives));
        krvtest::RecordMessages(FMessages);
        FServer = std::make_unique<TFakeWebServer>();
        const QString base = FServer->Url(QString());
        // one search entry and its details action, whose answers are SearchResults already;
        // every search answer has two releases
        WriteFileBytes(FFolder.filePath("copy.xsl"),
                       "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                       "<xsl:template match='/'><xsl:copy-of select='*'/></xsl:template></xsl:stylesheet>");
        WriteFileBytes(FFolder.filePath("infograbber.xml"),
                       QString("<InfoGrabber><Services><service name='Fake'><getrelease name='Fake'"
                               " url='%1/release/%RELEASE_ID%' Transform='copy.xsl'/></service></Services>"
                               "<BarcodeSearch><search ServiceName='Fake' url='%1/search?barcode=%BARCODE%'"
                               " NeedToDownloadExtraInfo='true' Transform='copy.xsl'/></BarcodeSearch></InfoGrabber>")
                           .arg(base)
                           .toUtf8());
        const auto release = [&base](const QString &Name) {
            return QString("<Release ARTIST='Artist %1' RELEASE_TITLE='Title %1' LABEL='Label'>"
                           "<Tracks><Track TRACK_NO='1' TRACK_TITLE='%1 one'/><Track TRACK_NO='2' TRACK_TITLE='%1 two'/></Tracks>"
                           "<Images><Image type='thumb'>%2/thumb</Image><Image type='large'>%2/cover%1</Image></Images>"
                           "</Release>")
                .arg(Name, base);
        };
        // barcode 555: releases C and D with an ASIN, details and pictures of their own, red for
        // C, blue for D
        const auto ownRelease = [&base](const QString &Name) {
            return QString("<Release RELEASE_ID='%1' ARTIST='Artist %1' RELEASE_TITLE='Title %1' ASIN='B0000000%1'>"
                           "<Images><Image type='thumb'>%2/thumb%1</Image>"
                           "<Image type='large'>%2/cover%1</Image></Images></Release>")
                .arg(Name, base);
        };
        const QByteArray common = ("<SearchResults>" + release("A") + release("B") + "</SearchResults>").toUtf8();
        const QByteArray own = ("<SearchResults>" + ownRelease("C") + ownRelease("D") + "</SearchResults>").toUtf8();
        // barcode 503: the service is unavailable
        FServer->AddHandler("/search", [common, own](const TFakeRequest &Request) {
            if (Request.Target.endsWith("barcode=503"))
                return TFakeRoute{.Status = 503};
            return TFakeRoute{.Body = Request.Target.endsWith("barcode=555") ? own : common};
        });
        FServer->AddRoute("/thumb", TFakeRoute{.Body = FThumb});
        FServer->AddRoute("/coverA", TFakeRoute{.Body = FCover});
        FServer->AddRoute("/coverB", TFakeRoute{.Body = FCover});
        // C's and D's answers besides the search; the one named by FLate comes late
        const std::pair<const char *, QByteArray> ownAnswers[] = {
            {"/thumbC", EncodedImage({250, 250}, Qt::red, "JPG")},
            {"/thumbD", EncodedImage({250, 250}, Qt::blue, "JPG")},
            {"/coverC", EncodedImage({1000, 1000}, Qt::red, "JPG")},
            {"/coverD", EncodedImage({1000, 1000}, Qt::blue, "JPG")},
            {"/release/C", "<SearchResults><Release><Tracks><Track TRACK_TITLE='C late'/></Tracks></Release></SearchResults>"},
            {"/release/D", "<SearchResults><Release><Tracks><Track TRACK_TITLE='D one'/></Tracks></Release></SearchResults>"}};
        for (const auto &[path, answer] : ownAnswers)
            FServer->AddHandler(path, [this, body = answer](const TFakeRequest &Request) {
                return TFakeRoute{.Body = body, .DelayMs = Request.Path == FLate ? LateMs : 0};
            });
    }

    void init()
    {
        FMessages.clear();
        FLate.clear();
        FAskedBefore = FServer->Requests().size();
        LoadFakeDefinitions();
        SearchByBarcode = 1;
    }

    // Each kept line gets a tab of its own, searched in order; blank memos and Cancel add none.
    void barcodeLines_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("searched");
        QTest::newRow("three lines") << " 111 \n222\n\n111\n333" << true << QStringList{"222", "111", "333"};
        QTest::newRow("blank") << " \n\n" << true << QStringList{};
        QTest::newRow("cancel") << "444" << false << QStringList{};
    }
    void barcodeLines()
    {
        QFETCH(QString, memo);
        QFETCH(bool, ok);
        QFETCH(QStringList, searched);
        TAddMusicForm form;
        WhenModal([&](QDialog &Dialog) {
            auto &barcodes = static_cast<TAddBarcodesForm &>(Dialog);
            barcodes.memMain->setPlainText(memo);
            (ok ? barcodes.btnOK : barcodes.btnCancel)->click();
        });
        form.actAddBarcodes->trigger();
        WaitForQueue();
        QStringList captions{"Search 1"};
        for (const QString &barcode : searched)
            captions << "Barcode: " + barcode;
        QCOMPARE(TabCaptions(form), captions);
        QCOMPARE(BarcodesAsked(), searched);
        if (!searched.isEmpty()) {
            QCOMPARE(form.edtBarcode->text(), searched.last());
            QCOMPARE(form.CurrentView()->count(), 2);
        }
    }

    // The barcode edit takes digits only; its ellipsis opens the add-barcodes dialog, whose
    // texts come from the language file.
    void barcodeEditAndDialog()
    {
        TAddMusicForm form;
        QTest::keyClicks(form.edtBarcode, "12a 3-4");
        QCOMPARE(form.edtBarcode->text(), QString("1234"));
        QStringList texts;
        bool okIsDefault = false;
        WhenModal([&](QDialog &Dialog) {
            auto &barcodes = static_cast<TAddBarcodesForm &>(Dialog);
            texts << barcodes.windowTitle() << barcodes.gbMain->title() << barcodes.lHeader->text()
                  << barcodes.btnOK->text() << barcodes.btnCancel->text();
            okIsDefault = barcodes.btnOK->isDefault();
            barcodes.btnCancel->click();
        });
        form.edtBarcode->findChild<QAction *>("edtBarcodeEllipsis")->trigger();
        QCOMPARE(texts, (QStringList{Translate("cSAddBarcodesCaption"), Translate("cSgbAddBarcodes"),
                                     Translate("cSAddBarcodesHeader"), Translate("cSbtnOK"), Translate("cSbtnCancel")}));
        QVERIFY(okIsDefault);
    }

    // Enter in the barcode edit searches whatever it holds, though the digits mask would not
    // accept it.
    void enterSearchesTheBarcode_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::newRow("digits") << "111";
        QTest::newRow("empty") << "";
        QTest::newRow("line of the add-barcodes dialog") << "0724-383";
    }
    void enterSearchesTheBarcode()
    {
        QFETCH(QString, barcode);
        TAddMusicForm form;
        form.edtBarcode->setText(barcode);
        QTest::keyClick(form.edtBarcode, Qt::Key_Return);
        WaitForQueue();
        QCOMPARE(BarcodesAsked(), QStringList{barcode});
        QCOMPARE(TabCaptions(form), QStringList{"Barcode: " + barcode});
    }

    // Captions built from data show their "&" as typed, not as a mnemonic mark: result tabs
    // and the "Search through" lists.
    void dataCaptionsShowAsTyped()
    {
        TAddMusicForm form;
        form.SearchBarcodes({"Simon & Garfunkel"});
        WaitForQueue();
        TSearchThroughList list("ccbTest", nullptr);
        list.SetItems({"Rock & Roll"});
        list.SetMask(1);
        const QStringList shown{form.SearchGrid->tabText(1), list.menu()->actions().at(0)->text(), list.text()};
        for (const QString &caption : shown)
            QVERIFY2(caption.count("&&") == 1 && caption.count('&') == 2, qPrintable(caption));
        QCOMPARE(WithoutMnemonics(shown[0]), QString("Barcode: Simon & Garfunkel"));
        QCOMPARE(WithoutMnemonics(shown[2]), QString("Rock & Roll"));
    }

    // A list item past the mask's 32 bits cannot be ticked: it would never be asked.
    void searchThroughBeyondTheMask()
    {
        TSearchThroughList list("ccbTest", nullptr);
        QStringList names;
        for (int i = 1; i <= 33; ++i)
            names << QString("S%1").arg(i);
        list.SetItems(names);
        list.SetMask(0xFFFFFFFF);
        const QList<QAction *> items = list.menu()->actions();
        QVERIFY(items.at(31)->isEnabled() && items.at(31)->isChecked());
        QVERIFY(!items.at(32)->isEnabled() && !items.at(32)->isChecked());
        QVERIFY(!list.text().contains("S33"));
    }

    // Two cards added through the window are stored with their tracks and covers; a release
    // whose cover cannot be decoded is named in one warning and the other is still stored.
    void addMusicStoresChosenReleases()
    {
        QTemporaryDir folder;
        NewCollectionIn(folder);
        auto module = std::make_unique<TDataModuleMain>();
        TKRVMainForm main;
        LoadFakeDefinitions();
        int handedOver = 0;
        WhenModal([&](QDialog &Dialog) {
            auto &form = static_cast<TAddMusicForm &>(Dialog);
            const auto closed = qScopeGuard([&form] { form.accept(); });
            form.edtBarcode->setText("42");
            form.actSearchByBarcode->trigger();
            WaitForQueue();
            TResultCardView &view = *form.CurrentView();
            QCOMPARE(view.count(), 2);
            for (int row = 1; row >= 0; --row) { // B first: the hand-over follows the selection order
                view.setCurrentRow(row);
                WaitForQueue();
            }
            QCOMPARE(form.tvDetails->topLevelItemCount(), 2);
            view.clearSelection();
            view.item(1)->setSelected(true);
            view.item(0)->setSelected(true);
            QTRY_VERIFY(form.actSaveAndContinue->isEnabled());
            form.actSaveAndContinue->trigger();
            handedOver = int(form.FSelectedReleases.size());
            QCOMPARE(view.count(), 0);
            // what a broken download would have left: bytes that are no picture
            GetLargePicture(*form.FSelectedReleases.at(1))->Data = "not a picture";
        });
        main.AddMusic(-1);
        QCOMPARE(handedOver, 2);
        const QVariant stored = module->ADConnection.ExecScalar("SELECT group_concat(ReleaseName) FROM Releases");
        QCOMPARE(stored.toString(), QString("Title B"));
        QCOMPARE(module->ADConnection.ExecScalar("SELECT COUNT(*) FROM Tracks").toInt(), 2);
        QCOMPARE(module->ADConnection.ExecScalar("SELECT COUNT(*) FROM LargePictures").toInt(), 1);
        QCOMPARE(FMessages.size(), 1);
        QVERIFY2(FMessages[0].startsWith(Translate("cSReleasesNotStored")), qPrintable(FMessages[0]));
        QVERIFY2(FMessages[0].contains("Artist A - Title A"), qPrintable(FMessages[0]));
        QVERIFY(!main.StatusPanelProgress->isVisible());
    }

    // A release whose answers give a month without a day is found through the shipped
    // definitions, its details fetched on focus and added: the collection file holds its year
    // (as a year-only date does), its country as a code and its tracks on their discs.
    void partialDateStoredWithItsYear_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("answers"); // path, answer file, path, answer file
        QTest::addColumn<QString>("tracks");
        QTest::newRow("Discogs")
            << 2 << QStringList{"/database/search", "discogs_search_forms.json", "/releases/4101",
                                "discogs_release_month_cd_discs.json"}
            << "1-1 3723, 1-2 245, 2-1 36000";
        QTest::newRow("MusicBrainz")
            << 1 << QStringList{"/ws/2/release/", "musicbrainz_search_partial_dates.json",
                                "/ws/2/release/4101aaaa-0000-0000-0000-000000000001", "musicbrainz_release_month.json"}
            << "1-1 3723, 2-1 36000";
    }
    void partialDateStoredWithItsYear()
    {
        QFETCH(int, mask);
        QFETCH(QStringList, answers);
        QFETCH(QString, tracks);
        for (qsizetype i = 0; i + 1 < answers.size(); i += 2)
            FServer->AddRoute(answers[i], TFakeRoute{.Body = TestDataBytes("lookup/" + answers[i + 1])});
        const QUrl origin(FServer->Url(QString()));
        SetTestHostMap({{"api.discogs.com", origin}, {"musicbrainz.org", origin}, {"coverartarchive.org", origin}});
        const auto unmapped = qScopeGuard([] { SetTestHostMap({}); });
        QTemporaryDir folder;
        NewCollectionIn(folder);
        auto module = std::make_unique<TDataModuleMain>();
        TKRVMainForm main;
        // The definitions as the program reads them: the shipped ones.
        *GlobalInfoGrabber = TInfoGrabber();
        GlobalInfoGrabber->LoadFromFile();
        SearchByBarcode = mask;
        WhenModal([&](QDialog &Dialog) {
            auto &form = static_cast<TAddMusicForm &>(Dialog);
            const auto closed = qScopeGuard([&form] { form.accept(); });
            QTest::keyClicks(form.edtBarcode, "4250101400416");
            QTest::keyClick(form.edtBarcode, Qt::Key_Return);
            WaitForQueue();
            TResultCardView &view = *form.CurrentView();
            QVERIFY(view.count() > 0);
            view.setCurrentRow(0);
            WaitForQueue();
            QCOMPARE(AskedInTest(answers[2]), 1);
            view.clearSelection();
            view.item(0)->setSelected(true);
            QTRY_VERIFY((form.UpdateActions(), form.actSaveAndContinue->isEnabled()));
            form.actSaveAndContinue->trigger();
        });
        main.AddMusic(-1);
        WaitForQueue(); // the details of the card focused after the hand-over
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join('\n')));

        TSQLiteConnection file;
        file.Open(DBPath, TOpenMode::ReadOnly);
        QCOMPARE(file.ExecScalar("SELECT ReleaseDate || ' ' || ReleaseYear || ' ' || CountryCode || ' ' || Artist"
                                 " FROM Releases").toString(),
                 QString("1999-01-01 1999 SE Dahlbäck, Sigur Rós"));
        QCOMPARE(file.ExecScalar("SELECT group_concat(DiscNo || '-' || TrackNo || ' ' || CAST(round(TrackLength * 86400)"
                                 " AS INTEGER), ', ') FROM (SELECT * FROM Tracks ORDER BY ID)").toString(),
                 tracks);
    }

    // The add commands open the window on their own tab and the options; "add music" on all.
    void tabIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QString>("active");
        QTest::newRow("all") << -1 << QStringList{"rtSearchOnline", "rtBarcode", "rtInsertCD", "rtOptions"}
                             << "rtSearchOnline";
        QTest::newRow("barcode") << 1 << QStringList{"rtBarcode", "rtOptions"} << "rtBarcode";
        QTest::newRow("cd") << 2 << QStringList{"rtInsertCD", "rtOptions"} << "rtInsertCD";
    }
    void tabIndex()
    {
        QFETCH(int, index);
        QFETCH(QStringList, visible);
        QFETCH(QString, active);
        QTemporaryDir folder;
        NewCollectionIn(folder);
        auto module = std::make_unique<TDataModuleMain>();
        TKRVMainForm main;
        QStringList shown;
        QString current;
        WhenModal([&](QDialog &Dialog) {
            TRibbon &ribbon = *static_cast<TAddMusicForm &>(Dialog).Ribbon;
            for (TRibbonTab *tab : ribbon.Tabs())
                if (ribbon.IsTabVisible(tab))
                    shown << tab->objectName();
            current = ribbon.ActiveTab()->objectName();
            Dialog.reject();
        });
        main.AddMusic(index);
        QCOMPARE(shown, visible);
        QCOMPARE(current, active);
        QVERIFY(FMessages.isEmpty());
    }

    // Captions follow the positions at creation; closing the only tab after a hand-over
    // closes the window and keeps what was handed over.
    void tabCommands()
    {
        TAddMusicForm form;
        form.show();
        form.actNewTab->trigger();
        form.actNewTab->trigger();
        form.SearchGrid->setCurrentIndex(1);
        form.actCloseTab->trigger();
        form.actNewTab->trigger();
        QCOMPARE(TabCaptions(form), (QStringList{"Search 1", "Search 3", "Search 3"}));
        form.actCloseAllTabs->trigger();
        QCOMPARE(TabCaptions(form), QStringList{"Search 1"});

        form.edtBarcode->setText("7");
        form.actSearchByBarcode->trigger();
        WaitForQueue();
        QCOMPARE(form.CurrentView()->count(), 2);
        form.CurrentView()->item(1)->setSelected(true);
        QTRY_VERIFY(form.actSaveAndClose->isEnabled());
        form.actSaveAndClose->trigger();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.FSelectedReleases.size(), std::size_t(1));
        QCOMPARE(form.FSelectedReleases[0]->ReleaseTitle, QString("Title B"));
    }

    // Escape closes nothing, so the cards not yet added stay; the close box still closes.
    void escapeKeepsTheWindowOpen()
    {
        TAddMusicForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.edtBarcode->setText("7");
        form.actSearchByBarcode->trigger();
        WaitForQueue();
        for (QWidget *target : {static_cast<QWidget *>(&form), static_cast<QWidget *>(form.edtBarcode),
                                static_cast<QWidget *>(form.CurrentView())}) {
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(form.isVisible());
        }
        QCOMPARE(form.CurrentView()->count(), 2);
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    // Each command's caption and shortcut.
    void commands_data()
    {
        QTest::addColumn<QString>("Action");
        QTest::addColumn<QString>("CaptionKey");
        QTest::addColumn<QKeySequence>("Shortcut");
        const std::tuple<const char *, const char *, QKeySequence> commands[] = {
            {"actSearchByBarcode", "cSactSearch", {}},
            {"actSearchByArtistOrRelease", "cSactSearch", {}},
            {"actSearchByCD", "cSactSearch", {}},
            {"actStop", "cSactStop", {}},
            {"actClear", "cSactClear", {}},
            {"actClearAllTabs", "cSactClearAllTabs", {}},
            {"actSaveAndContinue", "cSAddSelected", QKeySequence("Ctrl+S")},
            {"actSaveAndClose", "cSactSaveAndCloseTab", QKeySequence("Ctrl+Alt+S")},
            {"actNewTab", "cSactNewTab", {}},
            {"actCloseTab", "cSactCloseTab", {}},
            {"actCloseAllTabs", "cSactCloseAllTabs", {}},
            {"actSelectAll", "cSactSelectAll", QKeySequence("Ctrl+A")},
            {"actClearSelection", "cSactClearSelection", {}},
            {"actRemoveSelection", "cSactRemoveSelected", QKeySequence(Qt::Key_Delete)},
            {"actProxySettings", "cSProxySettings", {}},
            {"actTestConnection", "cSTestConnection", {}},
            {"actEjectCD", "cSEjectCD", {}},
            {"actHelp", nullptr, QKeySequence(Qt::Key_F1)}};
        for (const auto &[action, key, shortcut] : commands)
            QTest::newRow(action) << QString(action) << QString(key) << shortcut;
    }

    void commands()
    {
        QFETCH(QString, Action);
        QFETCH(QString, CaptionKey);
        QFETCH(QKeySequence, Shortcut);
        TAddMusicForm form;
        const auto *action = form.findChild<QAction *>(Action);
        QVERIFY(action);
        if (!CaptionKey.isEmpty())
            QCOMPARE(action->text(), Translate(CaptionKey));
        QCOMPARE(action->shortcut(), Shortcut);
    }

    // The pop-up menus' entries in order; a separator shows as "-" and its caption.
    void menus_data()
    {
        QTest::addColumn<QString>("Menu");
        QTest::addColumn<QStringList>("Entries");
        QTest::newRow("cards") << "rpmGrid"
                               << QStringList{"actSaveAndContinue", "actRemoveSelection", "-Selection", "actSelectAll",
                                              "actClearSelection", "-Clear", "actClear"};
        QTest::newRow("tabs") << "rpmTabs" << QStringList{"actNewTab", "-", "actCloseAllTabs", "actCloseTab"};
        QTest::newRow("clear button") << "rpmClearResults" << QStringList{"actClear", "-Clear", "actClearAllTabs"};
    }

    void menus()
    {
        QFETCH(QString, Menu);
        QFETCH(QStringList, Entries);
        TAddMusicForm form;
        const auto *menu = form.findChild<QMenu *>(Menu);
        QVERIFY(menu);
        QStringList entries;
        for (const QAction *each : menu->actions())
            entries << (each->isSeparator() ? "-" + each->text() : each->objectName());
        QCOMPARE(entries, Entries);
    }

    // The captions ApplyLanguage gives, a tip for each of the fifteen screen tips, and the text
    // of a tab without cards.
    void captions()
    {
        TAddMusicForm form;
        QCOMPARE(form.windowTitle(), Translate("cSAddMusicCaption"));
        QStringList tabs;
        for (const TRibbonTab *tab : form.Ribbon->Tabs())
            tabs << tab->objectName() + "=" + tab->Caption();
        QCOMPARE(tabs, (QStringList{"rtSearchOnline=" + Translate("cSBarArtistRelease"),
                                    "rtBarcode=" + Translate("cSBarBarcode"),
                                    "rtInsertCD=" + Translate("cSrtByInsertingCD"),
                                    "rtOptions=" + Translate("cSrtOptions")}));
        QSet<QString> groups;
        for (const TRibbonGroup *group : form.Ribbon->Groups())
            groups << group->objectName() + "=" + group->Caption();
        QCOMPARE(groups, (QSet<QString>{"BarActions=" + Translate("cSBarActions"), "BarBarcode=" + Translate("cSBarBarcode"),
                                        "BarArtistRelease=" + Translate("cSBarArtistRelease"),
                                        "BarCD=" + Translate("cSBarCD"), "BarOptions=" + Translate("cSBarOptions")}));
        QCOMPARE(form.Ribbon->QuickAccessToolBar()->windowTitle(), Translate("cSBarMainMenu"));

        QSet<QString> tips;
        for (const QObject *owner : form.Ribbon->ScreenTipOwners()) {
            const TRibbonScreenTip tip = form.Ribbon->ScreenTip(owner);
            QCOMPARE(tip.Header, Translate("cS" + tip.Name + "Header"));
            QVERIFY2(!tip.Header.isEmpty() && !tip.Text.isEmpty(), qPrintable(tip.Name));
            tips << tip.Name;
        }
        QCOMPARE(tips, (QSet<QString>{"ScreenTipSaveAndCloseTab", "ScreenTipAddSelected", "ScreenTipClear",
                                      "ScreenTipStop", "ScreenTipUPC", "ScreenTipSearchTrough", "ScreenTipSearchOnline",
                                      "ScreenTipByArtist", "ScreenTipByRelease", "ScreenTipCDRom", "ScreenTipEjectCD",
                                      "ScreenTipProxy", "ScreenTipTestConnection", "ScreenTipHelp", "ScreenTipBarcodes"}));

        form.actNewTab->trigger();
        QCOMPARE(form.CurrentView()->NoDataText(), Translate("cSNoDataToDisplay"));
    }

    // While a download runs only Stop and the commands that touch no card in flight are
    // enabled; when all are done the reverse, and the status bar says so.
    void commandsWhileDownloading()
    {
        TAddMusicForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        FLate = "/thumbC";
        form.edtBarcode->setText("555");
        QTest::keyClick(form.edtBarcode, Qt::Key_Return);
        QTRY_COMPARE(form.CurrentView()->count(), 2);
        QVERIFY(GlobalDownloadQueue()->RunningDownloads() > 0);
        form.CurrentView()->item(0)->setSelected(true);
        const QList<QAction *> idleOnly{form.actSearchByBarcode, form.actSearchByArtistOrRelease, form.actSearchByCD,
                                        form.actClear, form.actSaveAndContinue, form.actSaveAndClose};
        const auto enabled = [&form](const QList<QAction *> &Actions) {
            form.UpdateActions();
            QStringList names;
            for (const QAction *each : Actions)
                if (each->isEnabled())
                    names << each->objectName();
            return names;
        };
        QCOMPARE(enabled(idleOnly), QStringList{});
        QCOMPARE(enabled({form.actStop, form.actClearAllTabs, form.actNewTab}),
                 (QStringList{"actStop", "actClearAllTabs", "actNewTab"}));
        QVERIFY(form.StatusProgressBar->isVisible());
        QVERIFY(!form.StatusPanelKeyboard->isVisible()); // two panels: the progress and the text

        WaitForQueue();
        QCOMPARE(enabled(idleOnly).size(), idleOnly.size());
        QCOMPARE(enabled({form.actStop}), QStringList{});
        QVERIFY(!form.StatusProgressBar->isVisible());
        QCOMPARE(form.StatusPanelText->text(), Translate("cSDownloadComplete"));
    }

    // A failed search or details answer shows in the status bar, with the count of the
    // answers since the queue last ran dry; pictures do not count. The next run counts anew.
    void failedAnswersAreCounted_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<bool>("focusSecond"); // then focus the second card (its details are missing)
        QTest::newRow("search") << "503" << false;
        QTest::newRow("details") << "7" << true;
    }
    void failedAnswersAreCounted()
    {
        QFETCH(QString, barcode);
        QFETCH(bool, focusSecond);
        TAddMusicForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString failed = FormatArgs(Translate("cSDownloadsFailed"), 1, 1, QString());
        QCOMPARE(failed, QString("1 of 1 downloads failed: "));
        form.edtBarcode->setText(barcode);
        form.actSearchByBarcode->trigger();
        if (focusSecond) {
            QTRY_COMPARE_WITH_TIMEOUT(form.StatusPanelText->text(), Translate("cSDownloadComplete"), 20000);
            form.CurrentView()->setCurrentRow(1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(form.StatusPanelText->text().startsWith(failed), 20000);
        WaitForQueue();
        const QString shown = form.StatusPanelText->text();
        QVERIFY2(shown.startsWith(failed) && shown.size() > failed.size(), qPrintable(shown));
        QVERIFY(!form.StatusProgressBar->isVisible());
        QVERIFY(FMessages.isEmpty());

        QTRY_VERIFY((form.UpdateActions(), form.actSearchByBarcode->isEnabled()));
        form.edtBarcode->setText("555");
        form.actSearchByBarcode->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form.StatusPanelText->text(), Translate("cSDownloadComplete"), 20000);
    }

    // The details tree shows the release last focused or last updated by an answer: C's
    // details, late, come while D is focused.
    void lateDetailsAreShown()
    {
        TAddMusicForm form;
        form.show();
        FLate = "/release/C";
        form.edtBarcode->setText("555");
        form.actSearchByBarcode->trigger();
        WaitForQueue();
        TResultCardView &view = *form.CurrentView();
        view.setCurrentRow(1);
        WaitForQueue();
        view.setCurrentRow(0);
        QTRY_COMPARE(AskedInTest("/release/C"), 1);
        view.setCurrentRow(1);
        QCOMPARE(DetailsRow(form, "cSFieldArtist")->text(1), QString("Artist D"));
        QTest::qWait(LateMs);
        WaitForQueue();
        QCOMPARE(DetailsRow(form, "cSFieldArtist")->text(1), QString("Artist C"));
        QCOMPARE(form.tvDetails->findItems("C late", Qt::MatchContains | Qt::MatchRecursive, 1).size(), 1);
    }

    // After removing or handing over the focused card the tree shows the card focused now,
    // and is empty once no card is left.
    void detailsOfTheCardLeftFocused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("remove") << "actRemoveSelection";
        QTest::newRow("add") << "actSaveAndContinue";
    }
    void detailsOfTheCardLeftFocused()
    {
        QFETCH(QString, action);
        TAddMusicForm form;
        form.show();
        form.edtBarcode->setText("7");
        form.actSearchByBarcode->trigger();
        WaitForQueue();
        TResultCardView &view = *form.CurrentView();
        QAction *command = form.findChild<QAction *>(action);
        QVERIFY(command);
        for (const QString &next : {QString("Artist B"), QString()}) {
            view.setCurrentRow(0);
            WaitForQueue();
            view.clearSelection();
            view.item(0)->setSelected(true);
            QTRY_VERIFY((form.UpdateActions(), command->isEnabled()));
            command->trigger();
            const QTreeWidgetItem *artist = DetailsRow(form, "cSFieldArtist");
            QCOMPARE(artist ? artist->text(1) : QString(), next);
        }
        QCOMPARE(view.count(), 0);
        QCOMPARE(form.tvDetails->topLevelItemCount(), 0);
    }

    // Card C's thumbnail, details or cover is on its way when C, its tab or the window goes:
    // the late answer (red pictures, the track "C late") lands on no other card nor in the
    // details tree, and the other tab's thumbnails stay as they were.
    void lateAnswersForGoneCards_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("late");
        for (const char *gone : {"card", "tab", "window"})
            for (const char *late : {"/thumbC", "/release/C", "/coverC"})
                QTest::newRow(qPrintable(QString("%1, %2 late").arg(gone, late + 1))) << QString(gone) << QString(late);
    }
    void lateAnswersForGoneCards()
    {
        QFETCH(QString, gone);
        QFETCH(QString, late);
        auto form = std::make_unique<TAddMusicForm>();
        form->show();
        form->edtBarcode->setText("7");
        form->actSearchByBarcode->trigger();
        WaitForQueue();
        const TResultTab &other = CurrentTab(*form);
        QCOMPARE(other.Cards.size(), std::size_t(2));
        QList<qint64> otherThumbnails;
        for (const auto &card : other.Cards)
            otherThumbnails << card->Thumbnail.cacheKey();
        QVERIFY(!other.Cards[0]->Thumbnail.isNull());

        FLate = late;
        form->actNewTab->trigger();
        form->edtBarcode->setText("555");
        form->actSearchByBarcode->trigger();
        TResultCardView &view = *form->CurrentView();
        QTRY_COMPARE(view.count(), 2);
        if (late != "/thumbC") {
            WaitForQueue();
            view.setCurrentRow(0); // C focused: its details, then its cover are asked
            QCOMPARE(DetailsRow(*form, "cSFieldArtist")->text(1), QString("Artist C"));
        }
        QTRY_COMPARE(AskedInTest(late), 1);
        if (gone == "card") {
            view.clearSelection();
            view.item(0)->setSelected(true);
            form->actRemoveSelection->trigger();
        } else if (gone == "tab") {
            form->actCloseTab->trigger();
        } else {
            form->reject();
            QVERIFY(!form->isVisible());
            form.reset();
        }
        QTest::qWait(LateMs + 100);
        WaitForQueue();
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join('\n')));
        if (!form) {
            // The late answer meets no window; a new one works as usual.
            TAddMusicForm next;
            next.edtBarcode->setText("7");
            next.actSearchByBarcode->trigger();
            WaitForQueue();
            QCOMPARE(next.CurrentView()->count(), 2);
            return;
        }
        for (int i = 0; i < form->FSearch->Tabs.Count(); ++i)
            for (const auto &card : form->FSearch->Tabs.Tab(i).Cards) {
                QVERIFY(card->Release->ReleaseTitle != "Title C");
                QVERIFY(!IsRed(card->Thumbnail));
                for (const auto &track : card->Release->Tracks)
                    QVERIFY(track->TrackTitle != "C late");
                const TCoverPicture *cover = GetLargePicture(*card->Release);
                QVERIFY(cover->IsEmpty() || !IsRed(cover->Image()));
            }
        // The tree may still show C as it was when its tab closed, but nothing that came late
        // (the cover comes after the details: the details are late only when it is).
        if (const QTreeWidgetItem *artist = DetailsRow(*form, "cSFieldArtist"); artist && artist->text(1) == "Artist C")
            QVERIFY(!IsRed(CoverShown(*form)));
        if (late == "/release/C")
            QVERIFY(form->tvDetails->findItems("C late", Qt::MatchExactly | Qt::MatchRecursive, 1).isEmpty());
        QCOMPARE(other.Cards.size(), std::size_t(2));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(other.Cards[i]->Thumbnail.cacheKey(), otherThumbnails[i]);
        if (gone == "tab") {
            QCOMPARE(TabCaptions(*form), QStringList{"Barcode: 7"});
        } else {
            const TResultTab &own = CurrentTab(*form);
            QCOMPARE(own.Cards.size(), std::size_t(1));
            const QColor thumbnail = own.Cards[0]->Thumbnail.pixelColor(37, 37);
            QVERIFY2(thumbnail.blue() > 200 && thumbnail.red() < 60, qPrintable(thumbnail.name()));
        }
    }

    // The buy-now link opens on one click on its value; a double click on the cover row shows the cover
    // at its full size.
    void detailsLinkAndCover()
    {
        QStringList opened;
        SetShellOpenHandler([&opened](const QUrl &Url) { opened << Url.toString(); });
        const auto unset = qScopeGuard([] { SetShellOpenHandler({}); });
        TAddMusicForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.edtBarcode->setText("555");
        form.actSearchByBarcode->trigger();
        WaitForQueue();
        form.CurrentView()->setCurrentRow(1);
        WaitForQueue();
        QTreeWidget &tree = *form.tvDetails;
        QTreeWidgetItem *link = DetailsRow(form, "cSFieldBuyNow");
        QVERIFY(link);
        // the name beside the link is no link
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(tree.indexFromItem(link, 0)).center());
        QCOMPARE(opened.size(), 0);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, ValueCell(tree, link));
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened[0].startsWith("http") && opened[0].contains("B0000000D"), qPrintable(opened[0]));

        QTreeWidgetItem *cover = DetailsRow(form, "cSFieldCover");
        QVERIFY(cover);
        // the tree shows the cover stretched to the large size, in a row that tall
        QCOMPARE(CoverShown(form).size(), QSize(LargeWidth, LargeHeight));
        QVERIFY(tree.visualItemRect(cover).height() >= LargeHeight);
        // the value column is narrower than the cover, which shows whole: shrunk, still square
        const QImage drawn = tree.itemWidget(cover, 1)->grab().toImage();
        QRect painted;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (const QRgb pixel = drawn.pixel(x, y); qBlue(pixel) > 160 && qRed(pixel) < 90)
                    painted |= QRect(x, y, 1, 1);
        QVERIFY(drawn.width() < LargeWidth);
        QVERIFY2(qAbs(painted.width() - painted.height()) <= 1,
                 qPrintable(QStringLiteral("%1 by %2").arg(painted.width()).arg(painted.height())));
        QSize shown;
        WhenModal([&shown](QDialog &Dialog) {
            if (auto *picture = qobject_cast<TShowPictureForm *>(&Dialog))
                shown = picture->Picture().size();
            Dialog.reject();
        });
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, ValueCell(tree, cover));
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, ValueCell(tree, cover));
        QCOMPARE(shown, QSize(1000, 1000));
        QCOMPARE(opened.size(), 1);
    }

    // With no CD drive, Search says so and asks no service, and Eject is off; with a drive the
    // same Search asks.
    void cdSearchNeedsADrive_data()
    {
        QTest::addColumn<QStringList>("drives");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("asked");
        QTest::newRow("no drive") << QStringList{}
                                  << QStringList{"No CD drive was found on this computer: a search by audio CD needs "
                                                 "a drive with the disc in it."}
                                  << 0;
        QTest::newRow("a drive") << QStringList{"/dev/sr0"} << QStringList{} << 1;
    }
    void cdSearchNeedsADrive()
    {
        QFETCH(QStringList, drives);
        QFETCH(QStringList, messages);
        QFETCH(int, asked);
        const QString definitions = FFolder.filePath("infograbber-cd.xml");
        WriteFileBytes(definitions,
                       QString("<InfoGrabber><Services><service name='Fake'/></Services><CDSearch><search"
                               " ServiceName='Fake' url='%1/cd?id=%DISCID%&amp;toc=%TOC%' Transform='copy.xsl'/>"
                               "</CDSearch></InfoGrabber>")
                           .arg(FServer->Url(QString()))
                           .toUtf8());
        *GlobalInfoGrabber = TInfoGrabber();
        GlobalInfoGrabber->LoadFromFile(definitions);
        SearchByCD = 1;
        auto installed = std::make_unique<TDrives>(drives);
        TDrives &machine = *installed;
        SetCDDrives(std::move(installed));
        const auto restore = qScopeGuard([] { SetCDDrives(std::make_unique<TDrives>(TwoDrives)); });
        TAddMusicForm form;
        form.Ribbon->SetActiveTab(form.findChild<TRibbonTab *>("rtInsertCD"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.UpdateActions();
        const auto shownButton = [&form](const QAction *Action) {
            for (QToolButton *button : form.findChildren<QToolButton *>())
                if (button->defaultAction() == Action && button->isVisible())
                    return button;
            return static_cast<QToolButton *>(nullptr);
        };
        QToolButton *search = shownButton(form.actSearchByCD);
        QToolButton *eject = shownButton(form.actEjectCD);
        QVERIFY(search && eject);
        QVERIFY(search->isEnabled());
        QTest::mouseClick(search, Qt::LeftButton);
        WaitForQueue();
        QCOMPARE(AskedInTest("/cd"), asked);
        QCOMPARE(FMessages, messages);
        QCOMPARE(eject->isEnabled(), !drives.isEmpty());
        QTest::mouseClick(eject, Qt::LeftButton);
        QCOMPARE(machine.Ejected, drives);
    }

    void choicesComeBackOnReopening()
    {
        {
            TAddMusicForm form;
            form.ccbUPCSearchServices->menu()->actions().at(0)->setChecked(false);
            QCOMPARE(SearchByBarcode, 0); // saved at the change
            form.dxBarComboCDROM->setCurrentText("/dev/sr1");
            form.Ribbon->SetMinimized(true);
        }
        TAddMusicForm form;
        QCOMPARE(form.ccbUPCSearchServices->Mask(), 0u);
        QCOMPARE(form.dxBarComboCDROM->currentText(), QString("/dev/sr1"));
        QVERIFY(form.Ribbon->IsMinimized());
    }
};

KRV_TEST_MAIN(TestAddMusic)
#include "tst_addmusic.moc"
