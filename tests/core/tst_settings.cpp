/*
 * Checks how the program's global settings travel between their variables and the per-user
 * registry-style store, and a group of small helpers that build key paths, timestamps, links and
 * file paths. InitializeSettings derives the key from OEMInfo and loads the variables, and
 * FinalizeGlobals writes them back. The variables and OEMInfo are shared by all tests, so init
 * resets OEMInfo and deletes the test key before each one, and cleanup finalizes after it. Tests
 * that plant a stored value must do so before InitializeSettings, because that is when it is read.
 */
#include "core/uRegistry.h"
#include "core/uSecretProtection.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/SettingNames.h"
#include "support/TestEnvironment.h"

#include <sys/stat.h>

#include <QFile>
#include <QTimeZone>

namespace {

// Every variable away from its default, so a load that leaves one alone shows.
void SetNonDefaults()
{
    // This list, VerifyNonDefaults and VerifyDefaults cover the same variables, so a new setting
    // has to be added to all three.
    DBPath = "/music/collection.db";
    NonClientDrawing = false;
    ThemeIndex = 4;
    ColorSchemeAccentIndex = 2;
    LargeWidth = 320;
    LargeHeight = 240;
    ProxyHost = "proxy.example";
    ProxyPort = 3128;
    ProxyUsername = "ann";
    ProxyPassword = "pass word";
    InetAccess = 2;
    SearchByBarcode = 5;
    SearchByArtistRelease = 6;
    SearchByCD = 7;
    CurrencySymbol = "EUR";
    InfoPaneLocation = 1;
    CurrentView = 3;
    MainFormLeft = 11;
    MainFormTop = 12;
    MainFormWidth = 800;
    MainFormHeight = 600;
    MainFormMaximized = true;
    ThumbSize = 2;
    // One more than the defaults 350 and 250 is enough, as the comparisons are exact.
    FrameWidth = 351;
    FrameHeight = 251;
    DefaultCD = "/dev/sr1";
    FrameClosed = true;
}

// A failed QCOMPARE returns from this helper but not from the test that called it. The failure is
// still recorded, while the caller runs on.
void VerifyNonDefaults()
{
    QCOMPARE(DBPath, "/music/collection.db");
    QCOMPARE(NonClientDrawing, false);
    QCOMPARE(ThemeIndex, 4);
    QCOMPARE(ColorSchemeAccentIndex, 2);
    QCOMPARE(LargeWidth, 320);
    QCOMPARE(LargeHeight, 240);
    QCOMPARE(ProxyHost, "proxy.example");
    QCOMPARE(ProxyPort, 3128);
    QCOMPARE(ProxyUsername, "ann");
    QCOMPARE(ProxyPassword, "pass word");
    // QCOMPARE wants both sides to have the same type, hence the cast to the variable's byte type.
    QCOMPARE(InetAccess, quint8(2));
    QCOMPARE(SearchByBarcode, 5);
    QCOMPARE(SearchByArtistRelease, 6);
    QCOMPARE(SearchByCD, 7);
    QCOMPARE(CurrencySymbol, "EUR");
    QCOMPARE(InfoPaneLocation, 1);
    QCOMPARE(CurrentView, 3);
    QCOMPARE(MainFormLeft, 11);
    QCOMPARE(MainFormTop, 12);
    QCOMPARE(MainFormWidth, 800);
    QCOMPARE(MainFormHeight, 600);
    QCOMPARE(MainFormMaximized, true);
    QCOMPARE(ThumbSize, 2);
    QCOMPARE(FrameWidth, 351);
    QCOMPARE(FrameHeight, 251);
    QCOMPARE(DefaultCD, "/dev/sr1");
    QCOMPARE(FrameClosed, true);
}

// The defaults are written out as literals, so changing one in the program makes this helper fail
// until it is changed here too.
void VerifyDefaults()
{
    // A null QString equals an empty one, so either passes here.
    QCOMPARE(DBPath, QString());
    QCOMPARE(NonClientDrawing, true);
    QCOMPARE(ThemeIndex, 0);
    QCOMPARE(ColorSchemeAccentIndex, 0);
    QCOMPARE(LargeWidth, 250);
    QCOMPARE(LargeHeight, 250);
    QCOMPARE(ProxyHost, QString());
    QCOMPARE(ProxyPort, 0);
    QCOMPARE(ProxyUsername, QString());
    QCOMPARE(ProxyPassword, QString());
    QCOMPARE(InetAccess, quint8(0));
    QCOMPARE(SearchByBarcode, 3);
    QCOMPARE(SearchByArtistRelease, 1);
    QCOMPARE(SearchByCD, 3);
    QCOMPARE(CurrencySymbol, "$");
    QCOMPARE(InfoPaneLocation, 0);
    QCOMPARE(CurrentView, 0);
    QCOMPARE(MainFormLeft, 10);
    QCOMPARE(MainFormTop, 10);
    QCOMPARE(MainFormWidth, 1040);
    QCOMPARE(MainFormHeight, 830);
    QCOMPARE(MainFormMaximized, false);
    QCOMPARE(ThumbSize, 1);
    QCOMPARE(FrameWidth, 350);
    QCOMPARE(FrameHeight, 250);
    QCOMPARE(DefaultCD, QString());
    QCOMPARE(FrameClosed, false);
}

// Reads the raw stored text, without decryption. SettingsKeyPath must already be set, so call it
// after InitializeSettings. The "<missing>" fallback tells an absent value from an empty one.
QString StoredPassword()
{
    return RegistryReadString(HKEY_CURRENT_USER, SettingsKeyPath, "ProxyPassword", "<missing>");
}

} // namespace

// Loading and saving the 28 settings through the per-user store.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and before each data row. The names must be set before the delete,
    // because the key path is made from them; otherwise another key would be removed and values
    // from the previous row would leak into this one.
    void init()
    {
        OEMInfo = TOEMInfo();
        OEMInfo.Company = "Test Company";
        OEMInfo.Product = "Test Product";
        RegistryDeleteKey(HKEY_CURRENT_USER, MakeSettingsKeyPath(OEMInfo));
    }

    // Also runs after tests that have already finalized, never initialized or failed to load, so
    // FinalizeGlobals has to cope with being called in each of those states.
    void cleanup()
    {
        FinalizeGlobals();
    }

    // Runs first: no key file may exist before a password needs protecting.
    void emptyKeyGivesDefaultsAndExitWritesAll()
    {
        SetNonDefaults();
        InitializeSettings();
        VerifyDefaults();
        QCOMPARE(SettingsKeyPath, "Software\\Test Company\\Test Product");
        QCOMPARE(UpdateKeyPath, SettingsKeyPath);
        QCOMPARE(GetCurrentLanguage(), "English");
        QVERIFY(InfoGrabberFile.endsWith("/InfoGrabber/infograbber.xml"));

        FinalizeGlobals();
        // Worked out again from OEMInfo, so the checks do not depend on what FinalizeGlobals
        // leaves in SettingsKeyPath.
        const QString key = MakeSettingsKeyPath(OEMInfo);
        // Nothing was changed since the load, so finding each name shows that defaults are written
        // too, not just altered values.
        for (const QString &name : krvtest::SettingNames)
            QVERIFY2(RegistryValueExists(HKEY_CURRENT_USER, key, name), qPrintable(name));
        // The program reads this value but does not write it on exit; defaultDBFolderIsReadAnew
        // covers the reading.
        QVERIFY(!RegistryValueExists(HKEY_CURRENT_USER, key, "DefaultDBFolder"));
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, key, "Language", ""), "English");
        QVERIFY2(!QFile::exists(SecretKeyFileName()), "an empty password needs no key");
    }

    void roundTrip()
    {
        InitializeSettings();
        SetNonDefaults();
        // Writes the changed values under the first product's key.
        FinalizeGlobals();

        const TOEMInfo saved = OEMInfo;
        OEMInfo.Product = "Another Product"; // an empty key puts the defaults back in the variables
        // init clears the key of "Test Product" alone, so values left here by an earlier run must
        // be removed separately.
        RegistryDeleteKey(HKEY_CURRENT_USER, MakeSettingsKeyPath(OEMInfo));
        InitializeSettings();
        VerifyDefaults();
        // Has to come before OEMInfo is switched back, so that the second product's session is
        // closed under its own name.
        FinalizeGlobals();

        OEMInfo = saved;
        InitializeSettings();
        // The variables held defaults just before, so these values can only have come from the
        // store.
        VerifyNonDefaults();
    }

    // The stored integer is cut to eight bits: 257 is 256 + 1 and gives 1, 256 gives 0, and -1 has
    // all bits set and gives 255.
    void inetAccessKeepsTheLowByte_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("257") << 257 << 1;
        QTest::newRow("255") << 255 << 255;
        QTest::newRow("256") << 256 << 0;
        QTest::newRow("-1") << -1 << 255;
    }
    void inetAccessKeepsTheLowByte()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        RegistryWriteInteger(HKEY_CURRENT_USER, MakeSettingsKeyPath(OEMInfo), "InetAccess", stored);
        InitializeSettings();
        QCOMPARE(int(InetAccess), expected);
    }

    void valueOfAnotherTypeStopsTheLoad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("integer") << "ThemeIndex";
        QTest::newRow("boolean") << "NonClientDrawing";
        QTest::newRow("byte") << "InetAccess";
        // Together with the null check in the test, this shows that a failure on FrameClosed
        // discards the load just like one on the other names.
        QTest::newRow("last") << "FrameClosed";
    }
    void valueOfAnotherTypeStopsTheLoad()
    {
        QFETCH(QString, name);
        // "5" would parse as a number, so it is the stored type that makes the load fail, not the
        // content.
        RegistryWriteString(HKEY_CURRENT_USER, MakeSettingsKeyPath(OEMInfo), name, "5");
        QVERIFY_THROWS_EXCEPTION(ERegistryReadError, InitializeSettings());
        QCOMPARE(GlobalSettings, nullptr); // nothing half set up, and nothing saved at exit
    }

    void proxyPasswordIsStoredProtected()
    {
        InitializeSettings();
        // The non-ASCII letter also checks that the text encoding survives the trip.
        ProxyPassword = "s3cret pässword";
        SaveSettings();
        const QString stored = StoredPassword();
        QVERIFY2(stored.startsWith("krvenc1:"), qPrintable(stored));
        QVERIFY(!stored.contains("s3cret"));
        struct stat keyFile {};
        QCOMPARE(::stat(QFile::encodeName(SecretKeyFileName()).constData(), &keyFile), 0);
        // The mask drops the file type bits, leaving the permissions: read and write for the
        // owner, nothing for anyone else.
        QCOMPARE(keyFile.st_mode & 0777, 0600u);
        QCOMPARE(keyFile.st_size, 32);

        // Cleared first, so the password compared below must come from the store.
        ProxyPassword.clear();
        LoadSettings();
        QCOMPARE(ProxyPassword, "s3cret pässword");
        SaveSettings();
        // The same password gives different stored text on each save, so stored values cannot be
        // compared to find out whether the password changed.
        QVERIFY2(StoredPassword() != stored, "a fresh nonce each time");
    }

    // Text without the prefix is taken as a plain password, while a prefixed value that cannot be
    // opened yields an empty password and no exception.
    void storedPasswordForms_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "plain text" << "plain text";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not base64") << "krvenc1:***" << "";
        // Four base64 characters decode without error but give just three bytes.
        QTest::newRow("too short") << "krvenc1:AAAA" << "";
        // The null string marks the row whose value the test builds at run time. The "empty" row
        // holds an empty but non-null string, so isNull tells them apart.
        QTest::newRow("tampered") << QString() << "";
    }
    void storedPasswordForms()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        if (stored.isNull()) { // a protected value with one bit of its cipher text flipped
            // mid(8) drops the eight characters of "krvenc1:" before decoding.
            QByteArray sealed = QByteArray::fromBase64(ProtectSecret("secret")->mid(8).toLatin1());
            // XOR with 1 is certain to change the byte, while length and base64 form stay valid.
            // The value therefore passes the format checks that stop the two rows before it and
            // has to be refused on its content.
            sealed[13] = char(sealed[13] ^ 1);
            stored = "krvenc1:" + QString::fromLatin1(sealed.toBase64());
        }
        RegistryWriteString(HKEY_CURRENT_USER, MakeSettingsKeyPath(OEMInfo), "ProxyPassword", stored);
        InitializeSettings();
        QCOMPARE(ProxyPassword, expected);
    }

    // A password stored as plain text is loaded as it stands and becomes protected with the next
    // save, with no separate conversion step.
    void plainPasswordIsProtectedOnSave()
    {
        RegistryWriteString(HKEY_CURRENT_USER, MakeSettingsKeyPath(OEMInfo), "ProxyPassword", "old plain");
        InitializeSettings();
        SaveSettings();
        QVERIFY(IsProtectedSecret(StoredPassword()));
        QCOMPARE(UnprotectSecret(StoredPassword()), "old plain");
    }

    // Company and product fall back independently. A name made up of just spaces or backslashes
    // counts as empty, since it would otherwise add a blank or missing level to the path.
    void fallbackKey_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("key");
        QTest::newRow("both") << "Co" << "Prod" << "Software\\Co\\Prod";
        QTest::newRow("no company") << "" << "Prod" << "Software\\Korvane\\Prod";
        QTest::newRow("no product") << "Co" << "" << "Software\\Co\\Korvane";
        QTest::newRow("neither") << "" << "" << "Software\\Korvane\\Korvane";
        QTest::newRow("blank") << "  " << "Prod" << "Software\\Korvane\\Prod";
        QTest::newRow("separators") << "\\" << "\\ \\" << "Software\\Korvane\\Korvane";
    }
    void fallbackKey()
    {
        QFETCH(QString, company);
        QFETCH(QString, product);
        QFETCH(QString, key);
        OEMInfo.Company = company;
        OEMInfo.Product = product;
        // Depends on OEMInfo alone, so no InitializeSettings is needed.
        QCOMPARE(MakeSettingsKeyPath(OEMInfo), key);
    }

    void emptyCompanyNeverReachesSoftware()
    {
        OEMInfo.Company.clear();
        InitializeSettings();
        QCOMPARE(SettingsKeyPath, "Software\\Korvane\\Test Product");
        // Saves the settings, so the checks below see where they were really written.
        FinalizeGlobals();
        QVERIFY(RegistryValueExists(HKEY_CURRENT_USER, "Software\\Korvane\\Test Product", "DBPath"));
        // These are the two places the values could land if an empty company were simply joined in
        // or skipped.
        QVERIFY(!RegistryValueExists(HKEY_CURRENT_USER, "Software", "DBPath"));
        QVERIFY(!RegistryValueExists(HKEY_CURRENT_USER, "Software\\Test Product", "DBPath"));
    }

    void defaultDBFolderIsReadAnew()
    {
        InitializeSettings();
        QCOMPARE(GetDefaultDBFolder(), QString());
        // Written after the load, yet the next call returns it, so GetDefaultDBFolder asks the
        // store each time and keeps no copy.
        RegistryWriteString(HKEY_CURRENT_USER, SettingsKeyPath, "DefaultDBFolder", "/srv/music/");
        QCOMPARE(GetDefaultDBFolder(), "/srv/music/");
    }

    // Item 0 is the program name. Only item 1 is examined, it must match "-debug" in full, and
    // case does not matter.
    void debugSwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("debug");
        QTest::newRow("none") << QStringList{"korvane"} << false;
        QTest::newRow("lower") << QStringList{"korvane", "-debug"} << true;
        QTest::newRow("upper") << QStringList{"korvane", "-DEBUG"} << true;
        QTest::newRow("mixed") << QStringList{"korvane", "-Debug", "x"} << true;
        QTest::newRow("second") << QStringList{"korvane", "x", "-debug"} << false;
        QTest::newRow("slash") << QStringList{"korvane", "/debug"} << false;
        QTest::newRow("longer") << QStringList{"korvane", "-debugx"} << false;
    }
    void debugSwitch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, debug);
        QCOMPARE(DebugModeFromArguments(arguments), debug);
    }

    // The colons are percent-encoded as %3A, and the moment is converted to UTC first. That can
    // change the date: 01:00 on 1 January at UTC+3 is 22:00 on 31 December of the year before, and
    // 20:30 at UTC-5 is 01:30 the next day. QTimeZone takes its offset in seconds.
    void utcTimestamp_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spring") << QDateTime(QDate(2018, 5, 15), QTime(9, 4, 7), Qt::UTC) << "2018-05-15T09%3A04%3A07Z";
        QTest::newRow("new year's eve") << QDateTime(QDate(2018, 12, 31), QTime(23, 59, 59), Qt::UTC)
                                        << "2018-12-31T23%3A59%3A59Z";
        QTest::newRow("east of UTC") << QDateTime(QDate(2019, 1, 1), QTime(1, 0, 0), QTimeZone(3600 * 3))
                                     << "2018-12-31T22%3A00%3A00Z";
        QTest::newRow("west of UTC") << QDateTime(QDate(2018, 12, 31), QTime(20, 30, 0), QTimeZone(-3600 * 5))
                                     << "2019-01-01T01%3A30%3A00Z";
    }
    void utcTimestamp()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);
        QCOMPARE(FormatUTCTimestamp(moment), expected);
    }

    void currentUtcTimestampHasTheFormat()
    {
        // The current time cannot be predicted, so only its shape is checked, anchored at both
        // ends.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d%3A\\d\\d%3A\\d\\dZ$").match(GetUTCTimestamp()).hasMatch());
    }

    // The store travels as an int and is cast back in the test. Empty parts are kept, so an empty
    // ASIN leaves a double slash and an empty affiliate a trailing one.
    void amazonLink_data()
    {
        QTest::addColumn<int>("store");
        QTest::addColumn<QString>("asin");
        QTest::addColumn<QString>("affiliate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("us") << int(asUnitedStates) << "B000002UAL" << "aff-20"
                            << "http://www.amazon.com/exec/obidos/ASIN/B000002UAL/aff-20";
        QTest::newRow("ca") << int(asCanada) << "X" << "a" << "http://www.amazon.ca/exec/obidos/ASIN/X/a";
        QTest::newRow("uk") << int(asUnitedKingdom) << "X" << "a" << "http://www.amazon.co.uk/exec/obidos/ASIN/X/a";
        QTest::newRow("de") << int(asGermany) << "X" << "a" << "http://www.amazon.de/exec/obidos/ASIN/X/a";
        QTest::newRow("fr") << int(asFrance) << "X" << "a" << "http://www.amazon.fr/exec/obidos/ASIN/X/a";
        QTest::newRow("empty asin") << int(asUnitedStates) << "" << "a" << "http://www.amazon.com/exec/obidos/ASIN//a";
        QTest::newRow("no affiliate") << int(asUnitedStates) << "X" << "" << "http://www.amazon.com/exec/obidos/ASIN/X/";
        // Reserved characters are encoded in both parts, so a slash, question mark or hash in the
        // input cannot split the path or start a query.
        QTest::newRow("encoded") << int(asUnitedStates) << " a/b?#" << "c&d"
                                 << "http://www.amazon.com/exec/obidos/ASIN/%20a%2Fb%3F%23/c%26d";
    }
    void amazonLink()
    {
        QFETCH(int, store);
        QFETCH(QString, asin);
        QFETCH(QString, affiliate);
        QFETCH(QString, expected);
        // MakeAmazonLink takes the affiliate from the global OEMInfo, not from an argument; init
        // resets it for the next row.
        OEMInfo.AmazonAffiliateName = affiliate;
        QCOMPARE(MakeAmazonLink(AmazonStoreSuffix(TAmazonStore(store)), asin), expected);
    }

    void userAgents()
    {
        // A wrong size ends the test here, before the indexes below could reach past the end. With
        // 23 entries the last index is 22.
        QCOMPARE(UserAgents.size(), std::size_t(23));
        QCOMPARE(UserAgents[0], "Mozilla/5.0 (Windows NT 6.1; rv:2.0.1) Gecko/20100101 Firefox/4.0.1");
        QCOMPARE(UserAgents[19], "Opera/9.02 (Windows NT 5.1; U; en)");
        QCOMPARE(UserAgents[22],
                 "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; Maxthon; .NET CLR 2.0.50727)");
    }

    void helpFilePath()
    {
        // The path follows the executable's directory, not the working directory, and
        // applicationDirPath needs an existing application object.
        QCOMPARE(GetHelpFilePath(), QCoreApplication::applicationDirPath() + "/Help/index.html");
    }
};

KRV_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
