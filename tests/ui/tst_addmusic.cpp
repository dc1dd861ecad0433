// The add-music window against a fake service on 127.0.0.1: barcode lines become tabs, the
// chosen cards reach the collection through the main window, the ribbon tabs follow the
// command used, and the window's choices come back when it opens again.

#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uObjs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "lookup/queue/uDownloadQueue.h"
#include "lookup/search/uAddMusicSearch.h"
#include "lookup/uCD.h"
#include "lookup/uInfoGrabber.h"
#include "lookup/windows/frmAddBarcodes.h"
#include "lookup/windows/frmAddMusic.h"
#include "lookup/windows/uResultCardView.h"
#include "lookup/windows/uSearchThroughList.h"
#include "support/TFakeWebServer.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TUiTestHelpers.h"
#include "ui/frmMain.h"
#include "ui/frmMainCommands.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace krvtest;

namespace {

QByteArray JpegBytes(const QSize &Size)
{
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return buffer.data();
}

class TTwoDrives : public TCDDrives
{
public:
    std::optional<TDiscTOC> ReadTOC(const QString &) override { return std::nullopt; }
    QStringList ListDrives() override { return {"/dev/sr0", "/dev/sr1"}; }
    void Eject(const QString &) override {}
};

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
    const QByteArray FThumb = JpegBytes({250, 250});
    const QByteArray FCover = JpegBytes({1000, 1000});

    static void WaitForQueue()
    {
        QTRY_VERIFY_WITH_TIMEOUT(GlobalDownloadQueue()->Count() + GlobalDownloadQueue()->RunningDownloads() == 0, 20000);
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents();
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
        SetCDDrives(std::make_unique<TTwoDrives>());
        SetMessageDlgHandler([this](QWidget *, const QString &Text, const QString &, TMsgDlgType, TMsgDlgButtons) {
            FMessages << Text;
            return int(mrOk);
        });
        FServer = std::make_unique<TFakeWebServer>();
        const QString base = FServer->Url(QString());
        // one search entry whose answers are SearchResults already; every answer has two releases
        WriteFileBytes(FFolder.filePath("copy.xsl"),
                       "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                       "<xsl:template match='/'><xsl:copy-of select='*'/></xsl:template></xsl:stylesheet>");
        WriteFileBytes(FFolder.filePath("infograbber.xml"),
                       QString("<InfoGrabber><BarcodeSearch><search ServiceName='Fake' url='%1/search?barcode=%BARCODE%'"
                               " Transform='copy.xsl'/></BarcodeSearch></InfoGrabber>")
                           .arg(base)
                           .toUtf8());
        const auto release = [&base](const QString &Name) {
            return QString("<Release ARTIST='Artist %1' RELEASE_TITLE='Title %1' LABEL='Label'>"
                           "<Tracks><Track TRACK_NO='1' TRACK_TITLE='%1 one'/><Track TRACK_NO='2' TRACK_TITLE='%1 two'/></Tracks>"
                           "<Images><Image type='thumb'>%2/thumb</Image><Image type='large'>%2/cover%1</Image></Images>"
                           "</Release>")
                .arg(Name, base);
        };
        FServer->AddRoute("/search", TFakeRoute{.Body = ("<SearchResults>" + release("A") + release("B") + "</SearchResults>").toUtf8()});
        FServer->AddRoute("/thumb", TFakeRoute{.Body = FThumb});
        FServer->AddRoute("/coverA", TFakeRoute{.Body = FCover});
        FServer->AddRoute("/coverB", TFakeRoute{.Body = FCover});
    }

    void init()
    {
        FMessages.clear();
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

    // Two cards added through the window are stored with their tracks and covers; a release
    // whose cover cannot be decoded is named in one warning and the other is still stored.
    void addMusicStoresChosenReleases()
    {
        QTemporaryDir folder;
        DBPath = folder.filePath("collection.db");
        {
            TDataModuleMain module;
            module.CreateDatabase(DBPath, TDataModuleMain::GetNewDatabaseScript());
        }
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
        DBPath = folder.filePath("collection.db");
        {
            TDataModuleMain module;
            module.CreateDatabase(DBPath, TDataModuleMain::GetNewDatabaseScript());
        }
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
