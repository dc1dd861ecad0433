/*
 * Runs the built program as a separate process and judges it by its exit code, its stderr output
 * and what it leaves in the settings store. The test and the program meet under one settings key,
 * FKey, derived once from the reg.enc beside the test program. That key is deleted before every
 * test and data row, so each begins without stored settings. Tests that need particular settings
 * write them first, run the program and read them back.
 */
#include "core/uFormat.h"
#include "core/uOEM.h"
#include "core/uRegistry.h"
#include "core/uSecretProtection.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/SettingNames.h"
#include "support/TProgramRun.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace krvtest;

namespace {

// A copy of the program in a folder of its own, with the given reg.enc (none when null).
QString ProgramCopy(const QTemporaryDir &Folder, const QByteArray &RegEnc)
{
    // Folder has to outlive the run, since QTemporaryDir deletes the directory when it is
    // destroyed.
    const QString program = Folder.filePath("korvane");
    QFile::copy(BuiltProgram(), program);
    // Null and empty differ here: an empty array that is not null would still write a reg.enc of
    // zero bytes.
    if (!RegEnc.isNull())
        WriteFileBytes(Folder.filePath("reg.enc"), RegEnc);
    return program;
}

} // namespace

// The program started from the build tree, offscreen, as a user would start it.
class TestStartup : public QObject
{
    Q_OBJECT

    QString FKey;

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip all the tests, so a missing program is
        // reported once instead of by each of them.
        QVERIFY2(QFile::exists(BuiltProgram()), "build the korvane target first");
        TOEMInfo info;
        ReadOEMInfo(QCoreApplication::applicationDirPath() + "/reg.enc", info);
        FKey = MakeSettingsKeyPath(info);
    }

    void init()
    {
        RegistryDeleteKey(HKEY_CURRENT_USER, FKey);
    }

    void firstStartSavesAllSettings_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("normal") << QStringList();
        QTest::newRow("debug") << QStringList{"-DEBUG"};
    }
    void firstStartSavesAllSettings()
    {
        QFETCH(QStringList, arguments);
        const TProgramRun run = RunProgram(BuiltProgram(), arguments);
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
        for (const QString &name : SettingNames)
            QVERIFY2(RegistryValueExists(HKEY_CURRENT_USER, FKey, name), qPrintable(name));
        // Not among the values a first start saves, so its absence is checked on its own.
        QVERIFY(!RegistryValueExists(HKEY_CURRENT_USER, FKey, "DefaultDBFolder"));
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, FKey, "Language", ""), "English");
    }

    // The values are written before the run and compared after it, so they must survive both the
    // reading and the saving.
    void secondStartReadsThemBack()
    {
        RegistryWriteInteger(HKEY_CURRENT_USER, FKey, "ThemeIndex", 5);
        RegistryWriteInteger(HKEY_CURRENT_USER, FKey, "InetAccess", 258);
        RegistryWriteString(HKEY_CURRENT_USER, FKey, "CurrencySymbol", "EUR");
        RegistryWriteString(HKEY_CURRENT_USER, FKey, "ProxyPassword", "plain pw");
        const TProgramRun run = RunProgram();
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
        QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, FKey, "ThemeIndex", 0), 5);
        // 258 comes back as 2, its low byte: 258 - 256 = 2.
        QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, FKey, "InetAccess", 0), 2);
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, FKey, "CurrencySymbol", ""), "EUR");
        const QString password = RegistryReadString(HKEY_CURRENT_USER, FKey, "ProxyPassword", "");
        // A password stored as plain text is accepted on reading and saved back in protected form,
        // from which the original can be recovered.
        QVERIFY(IsProtectedSecret(password));
        QCOMPARE(UnprotectSecret(password), "plain pw");
    }

    // The message column names the file whose full path must appear in the errors; when it is
    // empty, only the program's error prefix is checked.
    void badProductFileStopsBeforeTheSplash_data()
    {
        QTest::addColumn<QByteArray>("regEnc"); // null: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "reg.enc";
        // A hex escape runs on through every hex digit after it; the g of garbage is none, so the
        // last \x00 ends there.
        static constexpr char damaged[] = "BINARYSTREAM\x03\x00\x00\x00\x03\x00\x00\x00garbage";
        // The explicit length keeps the zero bytes inside the array, where a plain C string would
        // end, and drops the closing one: 12 + 8 + 7 = 27 bytes.
        QTest::newRow("damaged") << QByteArray(damaged, sizeof damaged - 1) << "";
    }
    void badProductFileStopsBeforeTheSplash()
    {
        QFETCH(QByteArray, regEnc);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const TProgramRun run = RunProgram(ProgramCopy(folder, regEnc));
        QVERIFY(run.ExitCode > 0);
        QVERIFY2(run.Errors.contains("korvane: "), qPrintable(run.Errors));
        if (!message.isEmpty())
            QVERIFY2(run.Errors.contains(folder.filePath(message)), qPrintable(run.Errors));
        QVERIFY(!RegistryValueExists(HKEY_CURRENT_USER, FKey, "DBPath"));
    }

    // The text "2" could be read as a number, yet the stored type decides: the start fails, names
    // the setting and leaves its value alone.
    void settingOfAnotherTypeStopsTheStart()
    {
        RegistryWriteString(HKEY_CURRENT_USER, FKey, "ThumbSize", "2");
        const TProgramRun run = RunProgram();
        QVERIFY(run.ExitCode > 0);
        QVERIFY2(run.Errors.contains("ThumbSize"), qPrintable(run.Errors));
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, FKey, "ThumbSize", ""), "2");
        QVERIFY(!RegistryValueExists(HKEY_CURRENT_USER, FKey, "DBPath"));
    }

    // A damaged settings file that cannot be moved aside (no lock can be taken beside it):
    // the program starts on the defaults, says so once on stderr and once after its window
    // shows, and leaves the file as it is.
    void unmovableDamagedSettingsAreReported()
    {
        const QString store = RegistryStoreFileName(HKEY_CURRENT_USER);
        const QByteArray damaged(4096, '\x5a');
        WriteFileBytes(store, damaged);
        // A directory stands where the lock would be created, so taking the lock fails.
        QVERIFY(QDir().mkpath(store + ".lock"));
        const TProgramRun run = RunProgram();
        // The lock directory and the damaged store are removed before the checks, since a failed
        // check returns at once and would leave both to the next test. The store's bytes are read
        // in between, while the file still exists.
        QDir(store + ".lock").removeRecursively();
        const QByteArray kept = ReadFileBytes(store);
        QFile::remove(store);
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
        QCOMPARE(run.Errors.count("korvane: settings store"), 1);
        // The expected notice is built in this process, so it needs the language that the program
        // uses when it starts on the defaults.
        QVERIFY(LoadLanguage("English"));
        const QString notice = FormatArgs(Translate("cSSettingsStoreDamagedKept"), store);
        QCOMPARE(run.Errors.count("korvane message: : " + notice), 1);
        QCOMPARE(kept, damaged);
    }
};

KRV_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
