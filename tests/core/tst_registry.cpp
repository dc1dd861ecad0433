/*
 * Checks the registry functions on top of their SQLite store: conversion between kinds, binary
 * layouts, defaults, key and name matching, deletion, and what happens to a damaged store. init
 * removes the store directory before each test and data row, so none sees another's values. For
 * tests with several processes, TChild starts this same executable with KRV_REGISTRY_CHILD set;
 * the constructor of TestRegistry then runs RunChild and exits. Parent and child share the store
 * through XDG_CONFIG_HOME and report back through standard output, standard error and the exit
 * code.
 */
#include "core/uDateTime.h"
#include "core/uFormat.h"
#include "core/uRegistry.h"
#include "core/uSettingsStore.h"
#include "core/uZRSettings.h"
#include "core/uZRStrings.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

namespace {

const QString TestKey = "Software\\Korvane Test\\Settings";

QString StoreFile()
{
    return RegistryStoreFileName(HKEY_CURRENT_USER);
}

QStringList MovedAsideFiles()
{
    // A damaged store keeps its name and gets ".corrupt-" and a time stamp added, so the pattern
    // finds the files moved aside from this store. When the directory is missing the list is
    // empty.
    const QFileInfo store(StoreFile());
    return QDir(store.absolutePath()).entryList({store.fileName() + ".corrupt-*"}, QDir::Files);
}

void RemoveStore()
{
    // Deletes the whole directory, files moved aside included, so XDG_CONFIG_HOME must point to a
    // place that belongs to the tests.
    QDir(QFileInfo(StoreFile()).absolutePath()).removeRecursively();
    // Taking the notice clears it; one left from an earlier test would otherwise turn up in the
    // next.
    TakeSettingsStoreNotice();
}

// ---- Child processes: the same executable started with KRV_REGISTRY_CHILD set --------------

// "write <prefix> <count>": writes <prefix>0 .. with their index as value.
// "endless <first>": writes N<first>, N<first+1>, ... until killed, printing each index once it is stored.
// "read": one read of the test key.
int RunChild(const QString &Mode)
{
    // Must come before the first registry call, so that the child opens the parent's store.
    qputenv("XDG_CONFIG_HOME", qgetenv("KRV_CHILD_CONFIG_HOME"));
    // The parts are separated by single spaces, so a path passed as a word must not contain one.
    // value() gives an empty string for a missing word, which counts as 0.
    const QStringList words = Mode.split(' ');
    if (words.value(0) == "write") {
        for (int i = 0; i < words.value(2).toInt(); ++i)
            RegistryWriteInteger(HKEY_CURRENT_USER, TestKey, words.value(1) + QString::number(i), i);
        return 0;
    }
    if (words.value(0) == "endless") {
        for (int i = words.value(1).toInt();; ++i) {
            RegistryWriteString(HKEY_CURRENT_USER, TestKey, "N" + QString::number(i), QString::number(i));
            // Printed only after the write has returned, so a number the parent has read stands
            // for a stored value.
            std::printf("%d\n", i);
            // Output to a pipe is buffered in blocks; without the flush the parent would wait for
            // numbers that stay in the buffer, and a kill would lose them.
            std::fflush(stdout);
        }
    }
    if (words.value(0) == "unmovable") {
        // Reads and writes of a damaged store that cannot be moved aside, then the notices.
        LoadLanguage("English");
        TSettingsStore store(words.value(1));
        // Neither a read nor a write may succeed in any of the three rounds. Repeating them shows
        // that the damage is still reported just once.
        for (int i = 0; i < 3; ++i)
            if (store.ReadValue(TestKey, "Name") || store.WriteValue(TestKey, "Name", {}))
                return 3;
        const QString first = TakeSettingsStoreNotice();
        // The second notice must be empty; the brackets in the output make that visible to the
        // parent.
        const QString second = TakeSettingsStoreNotice();
        std::printf("%s\n[%s]\n", qPrintable(first), qPrintable(second));
        return 0;
    }
    if (words.value(0) == "read") {
        std::printf("%s\n", qPrintable(RegistryReadString(HKEY_CURRENT_USER, TestKey, "Name", "default")));
        return 0;
    }
    // An unknown mode ends with its own exit code, so a misspelt one does not pass for success.
    return 2;
}

// A second process running this executable. It starts in the constructor, so the caller just waits
// for it and reads its output.
class TChild : public QProcess
{
public:
    explicit TChild(const QString &Mode)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KRV_REGISTRY_CHILD", Mode);
        // Passed under a separate name, which RunChild copies back into XDG_CONFIG_HOME, so a
        // value set during the child's own start cannot win.
        environment.insert("KRV_CHILD_CONFIG_HOME", qEnvironmentVariable("XDG_CONFIG_HOME"));
        setProcessEnvironment(environment);
        start(QCoreApplication::applicationFilePath(), {});
    }
};

void RunSql(const QString &FileName, const char *Sql)
{
    // SQLite creates a missing file but not its directory, and init has just removed that.
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(FileName).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, Sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT
public:
    TestRegistry()
    {
        // The child exits while the object is being constructed. Were it to go on to the tests,
        // its init would delete the store the parent is working with.
        if (qEnvironmentVariableIsSet("KRV_REGISTRY_CHILD"))
            std::exit(RunChild(qEnvironmentVariable("KRV_REGISTRY_CHILD")));
    }

private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init() { RemoveStore(); }

    void storeLivesInConfigHome()
    {
        QCOMPARE(StoreFile(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/korvane/registry-hkcu.db");
        // A root without a store gives an empty file name.
        QCOMPARE(RegistryStoreFileName(0x80000003), QString());
    }

    void kindsRoundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("read");
        // Includes 8 milliseconds, to show that the stored number keeps fractions of a second.
        const QDateTime moment(QDate(2021, 3, 4), QTime(5, 6, 7, 8));
        QTest::newRow("string") << int(rdkString) << QVariant("Grüße\\x") << QVariant("Grüße\\x");
        // The value is converted to the stated kind when written, here a number to text and
        // further down text to a number.
        QTest::newRow("string from number") << int(rdkString) << QVariant(42) << QVariant("42");
        QTest::newRow("integer") << int(rdkInteger) << QVariant(-123456) << QVariant(-123456);
        QTest::newRow("integer from text") << int(rdkInteger) << QVariant("17") << QVariant(17);
        QTest::newRow("currency") << int(rdkCurrency) << QVariant(12.3456) << QVariant(12.3456);
        // Currency is kept in ten-thousandths: 0.00005 times 10000 is 0.5, which rounds up to 1
        // and reads back as 0.0001.
        QTest::newRow("currency rounds to 4 places") << int(rdkCurrency) << QVariant(0.00005) << QVariant(0.0001);
        QTest::newRow("float") << int(rdkFloat) << QVariant(3.25) << QVariant(3.25);
        QTest::newRow("true") << int(rdkBoolean) << QVariant(true) << QVariant(true);
        QTest::newRow("false") << int(rdkBoolean) << QVariant(false) << QVariant(false);
        // Dates and times both come back as a full date and time: a date at midnight, a time on
        // day zero, 30 December 1899.
        QTest::newRow("date") << int(rdkDate) << QVariant(QDate(2000, 1, 2)) << QVariant(QDateTime(QDate(2000, 1, 2), QTime(0, 0)));
        QTest::newRow("time") << int(rdkTime) << QVariant(QTime(18, 0)) << QVariant(QDateTime(QDate(1899, 12, 30), QTime(18, 0)));
        QTest::newRow("date and time") << int(rdkDateTime) << QVariant(moment) << QVariant(moment);
    }
    void kindsRoundTrip()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, written);
        QFETCH(QVariant, read);
        RegistryWriteValue(HKEY_CURRENT_USER, TestKey, "Value", written, TRegDataKind(kind));
        QVariant value;
        RegistryReadValue(HKEY_CURRENT_USER, TestKey, "Value", value, TRegDataKind(kind));
        // QCOMPARE on two doubles allows for a tiny rounding difference, so these are compared as
        // numbers and not as variants.
        if (read.typeId() == QMetaType::Double)
            QCOMPARE(value.toDouble(), read.toDouble());
        else
            QCOMPARE(value, read);
    }

    void binaryLayouts()
    {
        const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
        RegistryWriteDateTime(HKEY_CURRENT_USER, TestKey, "When", moment);
        QCOMPARE(RegistryReadDateTime(HKEY_CURRENT_USER, TestKey, "When", {}), moment);
        // Read as raw bytes to pin the stored form, 8 bytes holding a little-endian double.
        // Changing it would make values already stored unreadable.
        const QByteArray stored = RegistryReadBinary(HKEY_CURRENT_USER, TestKey, "When");
        QCOMPARE(stored.size(), 8);
        QCOMPARE(qFromLittleEndian<double>(stored.constData()), DateTimeToDouble(moment));

        RegistryWriteValue(HKEY_CURRENT_USER, TestKey, "Price", 1.5, rdkCurrency);
        // 1.5 is stored as 15000, which is 3A98 in hexadecimal, in 8 bytes with the lowest first:
        // 98 3A and six zeros.
        QCOMPARE(RegistryReadBinary(HKEY_CURRENT_USER, TestKey, "Price"), QByteArray::fromHex("983a000000000000"));
    }

    void dateTimeDoubles_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("day zero") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        // Two days after 30 December 1899 is 1 January 1900, and the half day is 12:00.
        QTest::newRow("noon of day two") << 2.5 << QDateTime(QDate(1900, 1, 1), QTime(12, 0));
        // The sign applies to the days alone, and the fraction still counts forward from midnight:
        // -1 gives 29 December and .25 gives 06:00. Plain subtraction would give 28 December,
        // 18:00.
        QTest::newRow("before day zero") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        QTest::newRow("2000") << 36526.75 << QDateTime(QDate(2000, 1, 1), QTime(18, 0));
    }
    void dateTimeDoubles()
    {
        QFETCH(double, number);
        QFETCH(QDateTime, moment);
        QCOMPARE(DoubleToDateTime(number), moment);
        // The way back must give the same number, also before day zero.
        QCOMPARE(DateTimeToDouble(moment), number);
    }

    void readsAcrossTypes_data()
    {
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<int>("writtenKind");
        QTest::addColumn<int>("readKind");
        QTest::addColumn<QVariant>("read"); // invalid: a read error naming the value
        // Reading is stricter than writing: text is converted when written as an integer, but
        // stored text is not parsed when an integer is read.
        QTest::newRow("text 12 as integer") << QVariant("12") << int(rdkString) << int(rdkInteger) << QVariant();
        QTest::newRow("number 12 as text") << QVariant(12) << int(rdkInteger) << int(rdkString) << QVariant("12");
        // Booleans share the integer form: any number other than 0, here 7, reads as true, and
        // true reads as 1.
        QTest::newRow("number 7 as Boolean") << QVariant(7) << int(rdkInteger) << int(rdkBoolean) << QVariant(true);
        QTest::newRow("Boolean as integer") << QVariant(true) << int(rdkBoolean) << int(rdkInteger) << QVariant(1);
        QTest::newRow("text as Boolean") << QVariant("1") << int(rdkString) << int(rdkBoolean) << QVariant();
        QTest::newRow("text as date") << QVariant("2020") << int(rdkString) << int(rdkDateTime) << QVariant();
        QTest::newRow("number as float") << QVariant(3) << int(rdkInteger) << int(rdkFloat) << QVariant();
        // Integers and floats are not converted into each other, even when the float is a whole
        // number.
        QTest::newRow("float as integer") << QVariant(2.0) << int(rdkFloat) << int(rdkInteger) << QVariant();
    }
    void readsAcrossTypes()
    {
        QFETCH(QVariant, written);
        QFETCH(int, writtenKind);
        QFETCH(int, readKind);
        QFETCH(QVariant, read);
        RegistryWriteValue(HKEY_CURRENT_USER, TestKey, "Mixed", written, TRegDataKind(writtenKind));
        QVERIFY(RegistryValueExists(HKEY_CURRENT_USER, TestKey, "Mixed"));
        QVariant value;
        try {
            RegistryReadValue(HKEY_CURRENT_USER, TestKey, "Mixed", value, TRegDataKind(readKind));
            // Reached only when the read raised nothing, so a row that expects an error fails
            // here.
            QVERIFY2(read.isValid(), "a read error was expected");
            QCOMPARE(value, read);
        } catch (const ERegistryReadError &error) {
            QVERIFY2(!read.isValid(), error.what());
            QCOMPARE(error.ValueName(), QString("Mixed"));
            QVERIFY(QString(error.what()).contains("'Mixed'"));
        }
    }

    void binaryReadsAsText()
    {
        RegistryWriteBinary(HKEY_CURRENT_USER, TestKey, "Bytes", "abc");
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, TestKey, "Bytes", "x"), QString("abc"));
        // Four bytes cannot hold a date and time, which takes eight, so the read raises and does
        // not fall back to the default.
        RegistryWriteBinary(HKEY_CURRENT_USER, TestKey, "Short", QByteArray(4, '\1'));
        QVERIFY_THROWS_EXCEPTION(ERegistryReadError, RegistryReadDateTime(HKEY_CURRENT_USER, TestKey, "Short", {}));
    }

    void missingValuesGiveDefaults()
    {
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, TestKey, "Nothing", "dflt"), QString("dflt"));
        QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, TestKey, "Nothing", 7), 7);
        QCOMPARE(RegistryReadBool(HKEY_CURRENT_USER, TestKey, "Nothing", true), true);
        const QDateTime fallback(QDate(2001, 1, 1), QTime(1, 1));
        QCOMPARE(RegistryReadDateTime(HKEY_CURRENT_USER, TestKey, "Nothing", fallback), fallback);
        QVERIFY(RegistryReadBinary(HKEY_CURRENT_USER, TestKey, "Nothing").isEmpty());
        // Must stand before the first write of this test, since that write creates the file.
        QVERIFY2(!QFileInfo::exists(StoreFile()), "reading created the store");

        // Creates the store but not the test key, so the reads below meet an existing file without
        // the key.
        RegistryWriteInteger(HKEY_CURRENT_USER, "Software\\Other", "X", 1);
        // Filled beforehand to show that a missing value overwrites what the variable held.
        QVariant value = "stale";
        RegistryReadValue(HKEY_CURRENT_USER, TestKey, "Nothing", value, rdkString);
        QCOMPARE(value, QVariant(QString("")));
        RegistryReadValue(HKEY_CURRENT_USER, TestKey, "Nothing", value, rdkBoolean);
        QCOMPARE(value, QVariant(false));
        RegistryReadValue(HKEY_CURRENT_USER, TestKey, "Nothing", value, rdkDateTime);
        // For a missing date and time the variant holds the number 0, not a QDateTime.
        QCOMPARE(value, QVariant(0));
        QVERIFY2(!RegistryKeyExists(HKEY_CURRENT_USER, TestKey), "reading created the key");
    }

    // A missing value is told apart from a stored empty text; other kinds read as text.
    void optionalTextReads()
    {
        QCOMPARE(RegistryReadOptionalString(HKEY_CURRENT_USER, TestKey, "Nothing"), std::nullopt);
        RegistryWriteString(HKEY_CURRENT_USER, TestKey, "Empty", "");
        RegistryWriteInteger(HKEY_CURRENT_USER, TestKey, "Number", -42);
        RegistryWriteBinary(HKEY_CURRENT_USER, TestKey, "Bytes", "abc");
        QCOMPARE(RegistryReadOptionalString(HKEY_CURRENT_USER, TestKey, "Empty"), std::optional<QString>(""));
        QCOMPARE(RegistryReadOptionalString(HKEY_CURRENT_USER, TestKey, "Number"), std::optional<QString>("-42"));
        QCOMPARE(RegistryReadOptionalString(HKEY_CURRENT_USER, TestKey, "Bytes"), std::optional<QString>("abc"));
    }

    void keysAndNamesIgnoreCase()
    {
        RegistryWriteString(HKEY_CURRENT_USER, "Software\\Korvane\\Main", "DBPath", "/a.db");
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, "SOFTWARE\\korvane\\MAIN", "dbpath", ""), QString("/a.db"));
        // Leading, trailing and doubled backslashes make no difference to the key.
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, "\\Software\\\\Korvane\\Main\\", "DBPATH", ""), QString("/a.db"));
        // Another spelling must replace the same value and not add a second one; the read with the
        // first spelling proves it.
        RegistryWriteString(HKEY_CURRENT_USER, "software\\KORVANE\\main", "DbPath", "/b.db");
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, "Software\\Korvane\\Main", "DBPath", ""), QString("/b.db"));
        // The parent key counts as existing although only its subkey Main was given a value.
        QVERIFY(RegistryKeyExists(HKEY_CURRENT_USER, "Software\\Korvane"));
    }

    void writesDropErrors()
    {
        // None of these writes raises or stores anything: text that is no number, an empty
        // variant, a number too large, an invalid date and an unknown root.
        RegistryWriteValue(HKEY_CURRENT_USER, TestKey, "Bad", "not a number", rdkInteger);
        RegistryWriteValue(HKEY_CURRENT_USER, TestKey, "Bad", QVariant(), rdkString);
        // 2 to the power of 40 does not fit into a 32-bit integer.
        RegistryWriteValue(HKEY_CURRENT_USER, TestKey, "Bad", qlonglong(1) << 40, rdkInteger);
        RegistryWriteValue(HKEY_CURRENT_USER, TestKey, "Bad", QDateTime(), rdkDateTime);
        RegistryWriteString(0x12345678, TestKey, "Bad", "unknown root");
        QVERIFY(!RegistryValueExists(HKEY_CURRENT_USER, TestKey, "Bad"));

        RegistryWriteInteger(HKEY_CURRENT_USER, TestKey, "Kept", 5);
        // A refused write leaves the earlier value in place.
        RegistryWriteValue(HKEY_CURRENT_USER, TestKey, "Kept", "five", rdkInteger);
        QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, TestKey, "Kept", 0), 5);
    }

    void deleteValue()
    {
        // Deleting from a store that does not exist gives false and must not create the file.
        QVERIFY(!RegistryDeleteValue(HKEY_CURRENT_USER, TestKey, "X"));
        QVERIFY2(!QFileInfo::exists(StoreFile()), "deleting created the store");
        RegistryWriteInteger(HKEY_CURRENT_USER, TestKey, "X", 1);
        QVERIFY(RegistryDeleteValue(HKEY_CURRENT_USER, TestKey, "x"));
        QVERIFY(!RegistryValueExists(HKEY_CURRENT_USER, TestKey, "X"));
        QVERIFY(!RegistryDeleteValue(HKEY_CURRENT_USER, TestKey, "X"));
    }

    void deleteKeyRemovesSubKeysOnly()
    {
        const QString root = "Software\\Korvane";
        // The last three names begin with the deleted key's text but are no subkeys. The space and
        // the 2 sort before the backslash and the bracket directly after it, so a careless prefix
        // or range match would delete them too.
        for (const QString &key : {root, root + "\\Layout", root + "\\Layout\\Grid", root + "2", root + " Extra",
                                   QString("Software\\Korvane]")})
            RegistryWriteInteger(HKEY_CURRENT_USER, key, "V", 1);
        QVERIFY(RegistryDeleteKey(HKEY_CURRENT_USER, "software\\KORVANE"));
        for (const QString &key : {root, root + "\\Layout", root + "\\Layout\\Grid"}) {
            QVERIFY2(!RegistryKeyExists(HKEY_CURRENT_USER, key), qPrintable(key));
            QVERIFY(!RegistryValueExists(HKEY_CURRENT_USER, key, "V"));
        }
        for (const QString &key : {root + "2", root + " Extra", QString("Software\\Korvane]")})
            QVERIFY2(RegistryValueExists(HKEY_CURRENT_USER, key, "V"), qPrintable(key));
        // Nothing is left under the key, so a second deletion reports false.
        QVERIFY(!RegistryDeleteKey(HKEY_CURRENT_USER, root));
    }

    void deleteKeyNeedsTwoLevels_data()
    {
        QTest::addColumn<QString>("key");
        // A key needs at least two levels to be deleted, which protects everything below the root
        // or Software. Backslashes at the ends do not count as levels.
        QTest::newRow("root") << "";
        QTest::newRow("backslash") << "\\";
        QTest::newRow("one level") << "Software";
        QTest::newRow("one level with backslashes") << "\\Software\\";
    }
    void deleteKeyNeedsTwoLevels()
    {
        QFETCH(QString, key);
        RegistryWriteInteger(HKEY_CURRENT_USER, "Software\\Korvane", "V", 1);
        // An empty key name is allowed for values; they lie directly at the root.
        RegistryWriteInteger(HKEY_CURRENT_USER, "", "Top", 1);
        QVERIFY(!RegistryDeleteKey(HKEY_CURRENT_USER, key));
        QVERIFY(RegistryValueExists(HKEY_CURRENT_USER, "Software\\Korvane", "V"));
        QVERIFY(RegistryValueExists(HKEY_CURRENT_USER, "", "Top"));
    }

    void settingsObject()
    {
        TZRRegistrySettings settings;
        settings.RootKey = HKEY_CURRENT_USER;
        settings.Key = TestKey;
        QCOMPARE(settings.GetIntValue("Width", 250), 250);
        // The last argument is the one stored. The middle one is not, as the read of 300 shows.
        settings.SetIntValue("Width", 1, 300);
        QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, TestKey, "Width", 0), 300);
        settings.SetIntValue("Width", 300, 301);
        QCOMPARE(settings.IntValue("Width", 0), 301);
        settings.SetStringValue("Language", "English", "Deutsch");
        QCOMPARE(settings.StringValue("Language", "English"), QString("Deutsch"));
        settings.SetBoolValue("Max", false, true);
        // A Boolean set through the object is stored as the integer 1.
        QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, TestKey, "Max", 0), 1);
        QCOMPARE(settings.BoolValue("Max", false), true);
        RegistryWriteString(HKEY_CURRENT_USER, TestKey, "Width", "wide");
        // The default covers only a missing value; one of the wrong kind still raises.
        QVERIFY_THROWS_EXCEPTION(ERegistryReadError, settings.GetIntValue("Width", 0));
    }

    void damagedStoreIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("foreignSql");
        QTest::newRow("text file") << QByteArray("[General]\nDBPath=/x.db\n") << QByteArray();
        // The length covers the zero byte inside the SQLite signature: 15 characters, the zero, 7
        // more and the closing zero make 24.
        QTest::newRow("broken header") << QByteArray("SQLite format 3\0garbage", 24) + QByteArray(4000, 'x') << QByteArray();
        // A valid database with other tables is treated like a damaged store.
        QTest::newRow("other database") << QByteArray() << QByteArray("CREATE TABLE t (a); INSERT INTO t VALUES (1);");
    }
    void damagedStoreIsMovedAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, foreignSql);
        // An empty SQL column means that the raw bytes are written as the file.
        if (foreignSql.isEmpty())
            krvtest::WriteFileBytes(StoreFile(), bytes);
        else
            RunSql(StoreFile(), foreignSql.constData());

        // This first read finds the damage, moves the file aside and still returns the default.
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, TestKey, "Name", "default"), QString("default"));
        const QStringList moved = MovedAsideFiles();
        QCOMPARE(moved.size(), 1);
        QVERIFY(QRegularExpression("^registry-hkcu\\.db\\.corrupt-\\d{8}-\\d{6}$").match(moved[0]).hasMatch());
        // Moving aside does not create a new store; the write further down does.
        QVERIFY(!QFileInfo::exists(StoreFile()));
        const QString notice = TakeSettingsStoreNotice();
        QVERIFY2(notice.contains(moved[0]), qPrintable(notice));
        QCOMPARE(TakeSettingsStoreNotice(), QString());

        RegistryWriteString(HKEY_CURRENT_USER, TestKey, "Name", "fresh");
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, TestKey, "Name", "default"), QString("fresh"));
        // Still one file, so the fresh store was not taken for damaged.
        QCOMPARE(MovedAsideFiles().size(), 1);
    }

    void damagedPagesAreFoundOnce()
    {
        for (int i = 0; i < 200; ++i)
            RegistryWriteString(HKEY_CURRENT_USER, TestKey + "\\" + QString::number(i), "Name", QString(50, 'v'));
        QFile file(StoreFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // SQLite's default page is 4096 bytes, so more than 8192 means that page 2 is complete and
        // more follows. Page 1 with the header stays whole, so the damage shows only when page 2
        // is read.
        QVERIFY(file.size() > 8192);
        file.seek(4096); // all of page 2
        file.write(QByteArray(4096, '\xA5'));
        file.close();

        // A second process sees the damage the first time it opens the store.
        TChild reader("read");
        QVERIFY(reader.waitForFinished(10000));
        QCOMPARE(reader.readAllStandardOutput().trimmed(), QByteArray("default"));
        QList<QByteArray> errorLines = reader.readAllStandardError().trimmed().split('\n');
        // Qt's own remarks about standard paths are dropped, so that just the report on the store
        // is counted.
        errorLines.removeIf([](const QByteArray &Line) { return Line.startsWith("QStandardPaths:"); });
        QCOMPARE(errorLines.size(), 1);
        QVERIFY2(errorLines[0].contains(".corrupt-"), errorLines[0].constData());
        QCOMPARE(MovedAsideFiles().size(), 1);
    }

    // A damaged store that cannot be moved aside (here its new name would be too long) is
    // said once on stderr and once to the user, and left as it is.
    void unmovableDamagedStoreIsReportedOnce()
    {
        // The name has 239 characters, which is allowed. The suffix of 24, ".corrupt-" and the
        // time stamp, makes 263, above the usual limit of 255 for a file name, so the renaming
        // fails.
        const QString file = QFileInfo(StoreFile()).absolutePath() + "/" + QString(236, 's') + ".db";
        const QByteArray damaged = QByteArray("SQLite format 3\0garbage", 24) + QByteArray(4000, 'x');
        krvtest::WriteFileBytes(file, damaged);
        TChild child("unmovable " + file);
        QVERIFY(child.waitForFinished(30000));
        // Exit code 3 would mean that a read or write had succeeded.
        QCOMPARE(child.exitCode(), 0);
        // The child loads the same language, so the notice built here must match its output word
        // for word.
        QVERIFY(LoadLanguage("English"));
        const QString notice = FormatArgs(Translate("cSSettingsStoreDamagedKept"), file);
        QVERIFY(notice.contains(file));
        // The empty brackets are the child's second notice.
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()), notice + "\n[]\n");
        QList<QByteArray> errorLines = child.readAllStandardError().trimmed().split('\n');
        errorLines.removeIf([](const QByteArray &Line) { return !Line.startsWith("korvane:"); }); // Qt's own warnings
        QVERIFY2(errorLines.size() == 1, errorLines.join("|").constData());
        QVERIFY2(errorLines[0].contains(QFile::encodeName(file)) && errorLines[0].contains("could not be moved aside"),
                 errorLines[0].constData());
        QCOMPARE(krvtest::ReadFileBytes(file), damaged);
    }

    void emptyFileIsAFreshStore()
    {
        // A file of zero bytes is not damage: it reads as an empty store, is written to in place
        // and gives no notice.
        krvtest::WriteFileBytes(StoreFile(), {});
        QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, TestKey, "N", 3), 3);
        RegistryWriteInteger(HKEY_CURRENT_USER, TestKey, "N", 4);
        QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, TestKey, "N", 3), 4);
        QVERIFY(MovedAsideFiles().isEmpty());
        QCOMPARE(TakeSettingsStoreNotice(), QString());
    }

    void concurrentWritersLoseNothing()
    {
        constexpr int Count = 60;
        // Stored before the writers start, to show that they do not drop what was there.
        RegistryWriteInteger(HKEY_CURRENT_USER, TestKey, "Before", 1);
        std::vector<std::unique_ptr<TChild>> writers;
        // Three processes write 60 values each into one key at the same time. The prefixes keep
        // their names apart, so a missing value means a lost write and not an overwritten one.
        for (const char *prefix : {"A", "B", "C"})
            writers.push_back(std::make_unique<TChild>(QString("write %1 %2").arg(prefix).arg(Count)));
        for (auto &writer : writers) {
            QVERIFY(writer->waitForFinished(30000));
            QCOMPARE(writer->exitCode(), 0);
        }
        for (const char *prefix : {"A", "B", "C"})
            for (int i = 0; i < Count; ++i)
                QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, TestKey, prefix + QString::number(i), -1), i);
        QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, TestKey, "Before", -1), 1);
    }

    void killedWriterLosesNoStoredValue()
    {
        int confirmed = -1;
        // Each round goes on after the last confirmed index. In the first, the writer starts at 0
        // and the target is -1 + 5 + 0 = 4; the target grows with the round, so the kill comes at
        // varying points.
        for (int round = 0; round < 5; ++round) {
            TChild writer(QString("endless %1").arg(confirmed + 1));
            QVERIFY(writer.waitForStarted());
            const int target = confirmed + 5 + round;
            int last = confirmed;
            // Ends when the target is reached, or when no output comes for 10 seconds or the
            // writer stops; the check after the kill then fails.
            while (last < target && writer.waitForReadyRead(10000))
                while (writer.canReadLine())
                    last = writer.readLine().trimmed().toInt();
            writer.kill(); // SIGKILL, wherever the writer is
            QVERIFY(writer.waitForFinished(10000));
            // Numbers that were already in the pipe are still read, as their values were stored
            // before being printed. canReadLine ignores a line that was cut off.
            while (writer.canReadLine())
                last = writer.readLine().trimmed().toInt();
            QVERIFY(last >= target);
            // Starts from 0 again, so values from earlier rounds must have survived the later
            // kills too.
            for (int i = 0; i <= last; ++i)
                QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, TestKey, "N" + QString::number(i), "lost"),
                         QString::number(i));
            confirmed = last;
        }
        // The kills must not leave a store that is taken for damaged.
        QVERIFY(MovedAsideFiles().isEmpty());
        QCOMPARE(TakeSettingsStoreNotice(), QString());
    }
};

KRV_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
