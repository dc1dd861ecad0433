// The options dialog: what OK stores, the proxy credentials and password, the connection
// test, the update interval, Reset to defaults with and without a collection, and the
// main window's preview of a theme or language that Cancel takes back.

#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uMessages.h"
#include "core/uRegistry.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "lookup/download/uDownloader.h"
#include "lookup/updater/uUpdateSettings.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonTab.h"
#include "ui/dialogs/frmOptions.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "core/db/TDataSetModel.h"
#include "core/db/TSQLiteConnection.h"
#include <QHeaderView>
#include <QTableView>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace krvtest;

namespace {

// Reads the raw bytes of the file behind HKEY_CURRENT_USER, so that a test can search what was
// really written and not what the registry functions hand back. A file that cannot be opened gives
// an empty array, in which no text is found. The callers therefore run SaveSettings() first and
// look for a secret that must be absent.
QByteArray StoreBytes()
{
    QFile file(RegistryStoreFileName(HKEY_CURRENT_USER));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test builds a real TOptionsForm, works its widgets as a user would, and then reads the
// result from the global settings, the registry store or a collection's database. Qt Test calls
// init() before each test and each data row. init() resets the messages and the proxy settings,
// but not ThemeIndex, ColorSchemeAccentIndex or the stored update values. A test that depends on
// those has to set them itself before it builds the form, since the widgets take their values
// then.
class TestOptions : public QObject
{
    Q_OBJECT

    QStringList FMessages;
    // The answer given to recorded message boxes. The lambda in initTestCase() captures this and
    // not a copy, so a test can assign another answer before it clicks a button.
    int FAnswer = mrYes;

private slots:
    void initTestCase()
    {
        InitializeGlobals();
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        krvtest::RecordMessages(FMessages, [this] { return FAnswer; });
        // A loopback address fails without depending on the network of the machine that runs the
        // tests.
        ConnectionTestURL = QStringLiteral("http://127.0.0.1:9/");  // nothing listens there
        ConnectionTestDeadlineMs = 3000;
    }

    void init()
    {
        // Tests compare the whole message list, so a message left by the test before would make
        // them fail.
        FMessages.clear();
        FAnswer = mrYes;
        // The proxy tests leave InetAccess at 2 and their host, port and user in the globals.
        // testConnectionStoresAtOnceAndReportsFailure() also counts on ProxyPort starting at 0.
        InetAccess = 1;
        ProxyHost.clear();
        ProxyPort = 0;
        ProxyUsername.clear();
        ProxyPassword.clear();
    }

    void cleanupTestCase() { FinalizeGlobals(); }

    void okStoresTheDialogsValues()
    {
        TOptionsForm form;
        QCOMPARE(form.cbTheme->count(), 9);
        QCOMPARE(form.cbColorSchemeAccent->count(), 5);
        // The trailing space belongs to the symbol. The edited "kr " below must likewise come back
        // untrimmed.
        QCOMPARE(form.cbCurrency->itemText(5), QStringLiteral("zł "));
        form.cbTheme->setCurrentIndex(4);
        form.cbColorSchemeAccent->setCurrentIndex(2);
        form.edtTSWidth->setValue(700);
        form.edtTSHeight->setValue(5);  // below the bound: taken as 16
        form.cbCurrency->setEditText(QStringLiteral("kr "));
        form.chbAutoUpdateSiteList->setChecked(false);
        QVERIFY(!form.cbUpdateInterval->isEnabled());
        // A disabled combo box still takes an index from code. The choice must be stored although
        // automatic updating is off, which the last registry check here confirms with 2.
        form.cbUpdateInterval->setCurrentIndex(2);
        form.btnOK->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(ThemeIndex, 4);
        QCOMPARE(ColorSchemeAccentIndex, 2);
        QCOMPARE(LargeWidth, 700);
        QCOMPARE(LargeHeight, 16);
        QCOMPARE(CurrencySymbol, QStringLiteral("kr "));
        // The fallback passed here is the opposite of the expected value, so a value that was
        // never written fails the check. The interval below does the same with 0 against 2.
        QCOMPARE(RegistryReadBool(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateValue, true), false);
        QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateIntervalValue, 0), 2);
        // Kept over a restart.
        SaveSettings();
        // Overwrites the globals, so that 4 and 700 can come back from the saved settings alone.
        ThemeIndex = 0;
        LargeWidth = 0;
        LoadSettings();
        QCOMPARE(ThemeIndex, 4);
        QCOMPARE(LargeWidth, 700);
    }

    void updateNowWithoutServerFailsAtOnce()
    {
        // An earlier run of the dialog or another test may have left a server address. Without one
        // the update has nowhere to go, and the click must end in exactly one message.
        RegistryDeleteValue(HKEY_CURRENT_USER, UpdateKeyPath, UpdateServerURLValue);
        TOptionsForm form;
        form.btUpdate->click();
        QCOMPARE(FMessages, QStringList{Translate(QStringLiteral("cSErrorFailedToUpdate"))});
    }

    void storedIntervalIsShownClamped_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        // The list has four entries, indexes 0 to 3: a stored 9 is shown as 3, a stored -1 as 0,
        // and 1 stays as it is.
        QTest::newRow("9") << 9 << 3;
        QTest::newRow("-1") << -1 << 0;
        QTest::newRow("1") << 1 << 1;
    }

    void storedIntervalIsShownClamped()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        // Must be written before the form is built, because the index is checked straight after
        // construction.
        RegistryWriteInteger(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateIntervalValue, stored);
        TOptionsForm form;
        QCOMPARE(form.cbUpdateInterval->currentIndex(), shown);
        // The keys stand in the order of the combo box entries, so shown picks the expected text
        // as well as the expected index. Reordering the entries would change the meaning of stored
        // numbers and fails here.
        const char *keys[] = {"cSUpdateApplicationStarts", "cSUpdate3Days", "cSUpdateWeekly", "cSUpdateMonthly"};
        QCOMPARE(form.cbUpdateInterval->currentText(), Translate(QLatin1String(keys[shown])));
    }

    void proxyCredentialsFollowAuthentication_data()
    {
        QTest::addColumn<bool>("authentication");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }

    void proxyCredentialsFollowAuthentication()
    {
        QFETCH(bool, authentication);
        {
            // The inner block destroys this form before the reopened one is built, so the second
            // form can take its state from the stored settings alone.
            TOptionsForm form;
            form.rbUseProxy->setChecked(true);
            // Choosing the proxy enables the host, but the user name stays disabled until
            // authentication is ticked too.
            QVERIFY(form.edtHost->isEnabled() && !form.edtUser->isEnabled());
            form.edtHost->setText(QStringLiteral("proxy.local"));
            form.edtPort->setText(QStringLiteral("3128"));
            form.cbAuth->setChecked(true);
            QVERIFY(form.edtUser->isEnabled() && form.edtPassword->isEnabled());
            form.edtUser->setText(QStringLiteral("me"));
            form.edtPassword->setText(QStringLiteral("s3cret-pass"));
            // The credentials were typed while authentication was on. In the "off" row the tick is
            // removed again before OK, and the typed text must then be dropped: both globals end
            // up empty.
            form.cbAuth->setChecked(authentication);
            form.btnOK->click();
        }
        QCOMPARE(InetAccess, quint8(2));
        QCOMPARE(ProxyPort, 3128);
        QCOMPARE(ProxyUsername, authentication ? QStringLiteral("me") : QString());
        QCOMPARE(ProxyPassword, authentication ? QStringLiteral("s3cret-pass") : QString());
        TOptionsForm reopened;
        QCOMPARE(reopened.cbAuth->isChecked(), authentication);
        QCOMPARE(reopened.edtUser->isEnabled(), authentication);
        SaveSettings();
        QVERIFY(!StoreBytes().contains("s3cret-pass"));
        const QString clear = QStringLiteral("s3cret-pass");
        // Searches again for the password as UTF-16, the form in which QString holds its
        // characters: 11 characters make 22 bytes. The 8-bit search above would miss a password
        // written that way.
        QVERIFY(!StoreBytes().contains(QByteArray(reinterpret_cast<const char *>(clear.utf16()), clear.size() * 2)));
    }

    void testConnectionStoresAtOnceAndReportsFailure()
    {
        {
            TOptionsForm form;
            form.rbUseProxy->setChecked(true);
            form.edtHost->setText(QStringLiteral("127.0.0.1"));
            // 99999 is above 65535, the highest port number. The click on Test therefore reports
            // the port first, but still goes on to the connection attempt, which adds the second
            // message.
            form.edtPort->setText(QStringLiteral("99999"));
            form.cbAuth->setChecked(true);
            form.edtUser->setText(QStringLiteral("tester"));
            form.edtPassword->setText(QStringLiteral("typed-secret"));
            form.btnTest->click();
            // Cancel does not take the proxy settings back: Test has already stored them, and the
            // checks below find the typed host and user name in the globals.
            form.btnCancel->click();
        }
        QCOMPARE(FMessages, (QStringList{Translate(QStringLiteral("cSProxyPortInvalid")),
                                         Translate(QStringLiteral("cSInternetFail"))}));
        QCOMPARE(InetAccess, quint8(2));
        QCOMPARE(ProxyHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(ProxyPort, 0);  // the invalid port left the previous one
        QCOMPARE(ProxyUsername, QStringLiteral("tester"));
        SaveSettings();
        QVERIFY(!StoreBytes().contains("typed-secret"));
    }

    void okRefusesAPortOutOfRange()
    {
        TOptionsForm form;
        form.edtPort->setText(QStringLiteral("70000"));
        form.btnOK->click();
        // A QDialog's result starts as Rejected, so this shows that OK did not accept the dialog.
        // The form also brings the connection page to the front, so that the user sees the field
        // the message is about.
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(form.LayoutControlGroup->currentWidget(), form.tsConnection);
        QCOMPARE(FMessages, QStringList{Translate(QStringLiteral("cSProxyPortInvalid"))});
    }

    void resetToDefaults_data()
    {
        QTest::addColumn<int>("collection");  // 0 none, 1 open, 2 refusing writes
        QTest::newRow("no collection") << 0;
        QTest::newRow("collection") << 1;
        QTest::newRow("write-protected collection") << 2;
    }

    void resetToDefaults()
    {
        QFETCH(int, collection);
        std::unique_ptr<TNewCollection> open;
        std::unique_ptr<TDataModuleMain> none;
        // The form needs a data module in either case. With a collection it is the one inside
        // TNewCollection, otherwise a bare TDataModuleMain. Both pointers are declared before the
        // form, so the module outlives it.
        if (collection) {
            open = std::make_unique<TNewCollection>();
            // Values unlike the defaults, so that a reset row can be told from an untouched one.
            open->Module.ExecSQL(QStringLiteral("UPDATE DefaultValues SET Quantity = 4, Currency = 'EUR'"));
            // The trigger aborts a DELETE on DefaultValues and leaves reads and other statements
            // working. This makes the reset fail at the database as a write-protected file would.
            if (collection == 2)
                open->Module.ExecSQL(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON DefaultValues "
                                                    "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"));
            // The SQL above went past the data set, which has to read the row again to know the
            // new values.
            open->Module.qDefaultValues.Refresh();
        } else {
            none = std::make_unique<TDataModuleMain>();
        }
        // The reset must keep the collection's path but drop the theme and the update interval.
        // SaveSettings() puts them into the store, so the reset has stored values to deal with and
        // not just globals.
        DBPath = QStringLiteral("/music/collection.db");
        ThemeIndex = 5;
        RegistryWriteInteger(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateIntervalValue, 2);
        SaveSettings();

        TOptionsForm form;
        form.tsGeneral->setFocus();
        form.btnResetToDefaults->click();

        if (collection == 2) {
            // The confirmation and then the failure. A reset that fails at the collection must
            // change nothing: theme 5, the stored interval and the row with quantity 4 are all
            // still there.
            QCOMPARE(FMessages.size(), 2);
            QCOMPARE(ThemeIndex, 5);
            QVERIFY(RegistryValueExists(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateIntervalValue));
            QCOMPARE(open->Count(QStringLiteral("DefaultValues")), 1);
            QCOMPARE(open->Scalar(QStringLiteral("SELECT Quantity FROM DefaultValues")).toInt(), 4);
            return;
        }
        QCOMPARE(FMessages, QStringList{Translate(QStringLiteral("cSConfirmResetToDefaults"))});
        QCOMPARE(DBPath, QStringLiteral("/music/collection.db"));
        QCOMPARE(ThemeIndex, 0);
        // The dialog that is still open must show the defaults too, otherwise a following OK would
        // store the old choice again.
        QCOMPARE(form.cbTheme->currentIndex(), 0);
        QVERIFY(!RegistryValueExists(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateIntervalValue));
        if (collection) {
            // The row is replaced, not added to: there is still one, with ID 1. The quantity is
            // merely required to differ from 4, so the test does not fix its default.
            QCOMPARE(open->Count(QStringLiteral("DefaultValues")), 1);
            QCOMPARE(open->Scalar(QStringLiteral("SELECT Currency FROM DefaultValues")).toString(), QStringLiteral("USD"));
            QVERIFY(open->Scalar(QStringLiteral("SELECT Quantity FROM DefaultValues")).toInt() != 4);
            QCOMPARE(open->Scalar(QStringLiteral("SELECT ID FROM DefaultValues")).toInt(), 1);
        }
    }

    void connectionOnly()
    {
        TOptionsForm form;
        form.ShowConnectionOnly();
        QCOMPARE(form.LayoutControlGroup->currentWidget(), form.tsConnection);
        // isHidden() tells whether the tab bar itself was hidden. The form is never shown here, so
        // isVisible() would be false in any case and prove nothing.
        QVERIFY(form.LayoutControlGroup->tabBar()->isHidden());
        QVERIFY(!form.btnResetToDefaults->isEnabled());
    }

    void defaultValuesAreEditedInPlace()
    {
        // Created before the form and so destroyed after it, because the form's grid works on this
        // collection's data.
        TNewCollection collection;
        TOptionsForm form;
        QAbstractItemModel *grid = form.vgDefaultValues->model();
        QStringList shown;
        for (int visual = 0; visual < grid->rowCount(); ++visual) {
            // Walks the rows in the order on screen. The vertical header can have moved them, so
            // each position is translated to its model row before the model or isRowHidden() is
            // asked.
            const int row = form.vgDefaultValues->verticalHeader()->logicalIndex(visual);
            if (!form.vgDefaultValues->isRowHidden(row))
                shown << grid->index(row, 0).data(TDataSetModel::FieldNameRole).toString();
        }
        QCOMPARE(shown, (QStringList{"Channel", "Condition", "Genre", "Location", "MediaTypes", "Status", "Quantity",
                                     "Rating", "Country", "Owner", "Spars", "Currency", "PurchaseStore", "IsLive",
                                     "IsRare", "BPM"}));
        // the spin boxes' numbers (Quantity, BPM) stand on the left like every other value
        QStringList rightAligned;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (!form.vgDefaultValues->isRowHidden(row) && grid->index(row, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
                rightAligned << grid->index(row, 0).data(TDataSetModel::FieldNameRole).toString();
        QCOMPARE(rightAligned, QStringList{});
        form.show();
        const int quantityRow = shown.indexOf("Quantity");
        const QModelIndex quantity = grid->index(form.vgDefaultValues->verticalHeader()->logicalIndex(quantityRow), 0);
        form.vgDefaultValues->setCurrentIndex(quantity);
        form.vgDefaultValues->edit(quantity);
        auto *editor = qobject_cast<TValueEditor *>(form.vgDefaultValues->indexWidget(quantity));
        // If the index widget is missing or of another type, the editor is looked for among the
        // grid's children instead.
        if (!editor)
            editor = form.vgDefaultValues->findChild<TValueEditor *>();
        QVERIFY(editor);
        editor->SetValue(3);
        form.btnOK->setFocus();  // the grid loses focus: the edit stays
        form.btnOK->click();
        // Reads the database and not the data set, so an edit that was merely pending would fail.
        QCOMPARE(collection.Scalar(QStringLiteral("SELECT Quantity FROM DefaultValues")).toInt(), 3);
    }

    // Escape and the close box cancel like the Cancel button: an abandoned default value is
    // neither kept in the data set nor stored.
    void closingWithoutCancelDropsTheDefaultValueEdit_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close box") << false;
    }

    void closingWithoutCancelDropsTheDefaultValueEdit()
    {
        QFETCH(bool, escape);
        TNewCollection collection;
        TDataSet &values = collection.Module.qDefaultValues;
        const QVariant stored = collection.Scalar(QStringLiteral("SELECT Quantity FROM DefaultValues"));
        TOptionsForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Leaves an edit open in the data set, as a user does who types a value and then gives up
        // the dialog.
        values.Edit();
        values.FieldByName(QStringLiteral("Quantity"))->SetValue(7);
        if (escape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.close();
        QVERIFY(!form.isVisible());
        // Three things must hold: the edit has ended, the data set shows the old value again, and
        // the database never received the 7.
        QVERIFY(!values.IsEditing());
        QCOMPARE(values.FieldByName(QStringLiteral("Quantity"))->Value(), stored);
        QCOMPARE(collection.Scalar(QStringLiteral("SELECT Quantity FROM DefaultValues")), stored);
    }

    // Another program holds the file while the dialog is open: the view that cannot be read
    // again says so, and the window still takes its stored theme back.
    void lockedCollectionAfterTheDialog()
    {
        TNewCollection collection;
        // A short wait for the lock, in milliseconds, lets the blocked read fail quickly.
        collection.Module.ADConnection.SetBusyTimeout(20);
        // Theme and accent are set here because other tests change them and init() does not put
        // them back. The preview picks theme 4, which must differ from the starting one.
        ThemeIndex = 0;
        ColorSchemeAccentIndex = 1;
        TKRVMainForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QColor stored = window.StyleRibbonBackground.Color;
        TSQLiteConnection locker;
        locker.Open(collection.Path(), TOpenMode::Existing);
        QColor previewed;
        // Has to be queued before the action is triggered: the modal dialog runs its own event
        // loop and trigger() does not return until it closes. The timer fires inside that loop,
        // where the dialog is the active modal widget.
        QTimer::singleShot(0, &window, [&] {
            auto *options = dynamic_cast<TOptionsForm *>(QApplication::activeModalWidget());
            if (!options)
                return;
            options->cbTheme->setCurrentIndex(4);
            // Lets the window handle the theme change before its colour is read.
            QCoreApplication::processEvents();
            previewed = window.StyleRibbonBackground.Color;
            // Taken after the preview and before Cancel, so the lock is in force when the window
            // reads the collection again on closing the dialog.
            locker.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
            options->btnCancel->click();
        });
        window.Commands->Action(QStringLiteral("actOptions"))->trigger();
        locker.ExecSQL(QStringLiteral("ROLLBACK"));
        // The preview must have changed the colour, or the next comparison would hold with nothing
        // taken back.
        QVERIFY(previewed != stored);
        QCOMPARE(window.StyleRibbonBackground.Color, stored);
        QCOMPARE(FMessages.size(), 1);
        QVERIFY2(FMessages.first().contains(QStringLiteral("could not be read")), qPrintable(FMessages.first()));
    }

    // A theme or language chosen in the dialog shows on the main window at once; after
    // Cancel the window takes the stored ones back.
    void mainWindowPreviewsAndTakesBack()
    {
        QTemporaryDir languages;
        QVERIFY(QFile::copy(GetLangFolder() + QStringLiteral("English.xml"), languages.filePath("English.xml")));
        QVERIFY(QFile::copy(TestDataPath(QStringLiteral("lang/Test.xml")), languages.filePath("Test.xml")));
        // The folder name is put directly in front of the file name, as with GetLangFolder()
        // above, so it needs the closing slash that QTemporaryDir::path() leaves out.
        GlobalLanguage = TXMLLanguage(languages.path() + QLatin1Char('/'));
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        TDataModuleMain module;
        ThemeIndex = 0;
        ColorSchemeAccentIndex = 1;
        TKRVMainForm window;
        // Looks the tab up on each call, so the caption is the current one and not one kept from
        // before the language change.
        const auto generalTab = [&window] { return window.Ribbon->FindTab(QStringLiteral("rtGeneral"))->Caption(); };
        const QColor stored = window.StyleRibbonBackground.Color;
        const QString storedTab = generalTab();
        QColor previewed;
        QString previewedTab;
        // Stays false if the timer finds no options dialog, so the test cannot pass without having
        // gone through the preview.
        bool sawDialog = false;
        QTimer::singleShot(0, &window, [&] {
            auto *options = dynamic_cast<TOptionsForm *>(QApplication::activeModalWidget());
            if (!options)
                return;
            sawDialog = true;
            options->cbTheme->setCurrentIndex(4);
            // As choosing a language in the list does; only English ships in the language folder.
            LoadLanguage(QStringLiteral("Test"));
            // Loading the language does not by itself relabel the window; this message tells it
            // to. It is posted, not sent, so it takes effect in processEvents() below.
            PostAppMessage(&window, WM_APP_LANGUAGE_CHANGED);
            QCoreApplication::processEvents();
            previewed = window.StyleRibbonBackground.Color;
            previewedTab = generalTab();
            options->btnCancel->click();
        });
        window.Commands->Action(QStringLiteral("actOptions"))->trigger();
        QVERIFY(sawDialog);
        QVERIFY(previewed != stored);
        QCOMPARE(previewedTab, QStringLiteral("Allgemein"));
        QCOMPARE(window.StyleRibbonBackground.Color, stored);
        QCOMPARE(generalTab(), storedTab);
        QCOMPARE(ThemeIndex, 0);
        // Cancel must restore the loaded language itself, not just the captions on the ribbon.
        QCOMPARE(GetCurrentLanguage(), QStringLiteral("English"));
        // Goes back to the normal language folder before the temporary one is deleted at the end
        // of the test.
        GlobalLanguage = TXMLLanguage();
        QVERIFY(LoadLanguage(QStringLiteral("English")));
    }
};

KRV_TEST_MAIN(TestOptions)

#include "tst_options.moc"
