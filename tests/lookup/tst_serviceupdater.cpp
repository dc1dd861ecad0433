// The updater without its window: when an update is due, and one run against a fake update
// server: version check, attempts, installation into the user's folder, the settings it
// writes, cancelling and the version check's deadline.

#include "core/uFileUtils.h"
#include "core/uRegistry.h"
#include "core/uTypes.h"
#include "lookup/uInfoGrabber.h"
#include "lookup/updater/TServiceUpdater.h"
#include "lookup/updater/uUpdateSettings.h"
#include "support/TFakeWebServer.h"
#include "support/TZipBuilder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

using namespace krvtest;

namespace {

const QString VersionPath = QStringLiteral("/korvane/Services.ver");
const QString ArchivePath = QStringLiteral("/korvane/Services.zip");

enum TArchiveKind { akGood, akEscaping };

QByteArray ArchiveBytes(TArchiveKind Kind)
{
    QList<TZipEntry> entries{{"infograbber.xml", ValidDefinitions + "<!--updated-->"}, {"new.xsl", "<x/>"}};
    if (Kind == akEscaping)
        entries.append(TZipEntry{"../escaped.xsl", "<x/>"});
    const QString fileName = QDir::temp().filePath(QStringLiteral("archive-under-test.zip"));
    if (!WriteZip(fileName, entries))
        return {};
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.remove();
    return bytes;
}

bool HasValue(const QString &Name)
{
    return RegistryValueExists(HKEY_CURRENT_USER, UpdateKeyPath, Name);
}

QStringList TempFilesOfUpdater()
{
    return QDir::temp().entryList({QStringLiteral("korvane-services-*")}, QDir::Files);
}

} // namespace

class TestServiceUpdater : public QObject
{
    Q_OBJECT

    TFakeWebServer *FServer = nullptr;

    void RunToEnd(TServiceUpdater &Updater, int TimeoutMs = 20000)
    {
        Updater.Start();
        QTRY_VERIFY_WITH_TIMEOUT(Updater.Finished(), TimeoutMs);
    }

private slots:
    void initTestCase()
    {
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        UpdateKeyPath = QStringLiteral("Software\\Test\\Korvane");
    }

    void init()
    {
        InetAccess = 1;
        FServer = new TFakeWebServer;
        RegistryDeleteKey(HKEY_CURRENT_USER, UpdateKeyPath);
        RegistryWriteString(HKEY_CURRENT_USER, UpdateKeyPath, UpdateServerURLValue, FServer->Url(QString()));
        QDir(UserInfoGrabberFolder()).removeRecursively();
        TServiceUpdater::VersionCheckDeadlineMs = 30000;
    }

    void cleanup() { delete FServer; }

    void dueDecision_data()
    {
        QTest::addColumn<bool>("definitions");
        QTest::addColumn<QVariant>("autoUpdate");
        QTest::addColumn<QVariant>("interval");
        QTest::addColumn<QVariant>("daysAgo");  // null: never updated; below zero: ahead of now
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("due");
        const QVariant none;
        QTest::newRow("no definitions, switch off") << false << QVariant(false) << none << QVariant(0) << true << true;
        QTest::newRow("switch off") << true << QVariant(false) << none << none << true << false;
        QTest::newRow("never updated") << true << none << QVariant(3) << none << true << true;
        QTest::newRow("stored -1 is never") << true << none << QVariant(3) << QVariant(-1) << true << true;
        QTest::newRow("every start") << true << none << none << QVariant(0) << true << true;
        QTest::newRow("interval 7 is 30 days: 29") << true << none << QVariant(7) << QVariant(29) << true << false;
        QTest::newRow("interval 7 is 30 days: 30") << true << none << QVariant(7) << QVariant(30) << true << true;
        QTest::newRow("interval -2 is every start") << true << none << QVariant(-2) << QVariant(0) << true << true;
        QTest::newRow("interval 1: 2 days") << true << QVariant(true) << QVariant(1) << QVariant(2) << true << false;
        QTest::newRow("interval 1: 3 days") << true << QVariant(true) << QVariant(1) << QVariant(3) << true << true;
        QTest::newRow("interval 1: 40 days ahead") << true << none << QVariant(1) << QVariant(-40) << true << true;
        QTest::newRow("interval 1: 2 days ahead") << true << none << QVariant(1) << QVariant(-2) << true << false;
        QTest::newRow("no update server") << false << none << none << none << false << false;
    }

    void dueDecision()
    {
        QFETCH(bool, definitions);
        QFETCH(QVariant, autoUpdate);
        QFETCH(QVariant, interval);
        QFETCH(QVariant, daysAgo);
        QFETCH(bool, server);
        QFETCH(bool, due);
        const QDateTime now = QDateTime::currentDateTime();
        if (!autoUpdate.isNull())
            RegistryWriteBool(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateValue, autoUpdate.toBool());
        if (!interval.isNull())
            RegistryWriteInteger(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateIntervalValue, interval.toInt());
        if (daysAgo.toInt() == -1)
            RegistryWriteValue(HKEY_CURRENT_USER, UpdateKeyPath, LastUpdatedValue, -1.0, rdkFloat);
        else if (!daysAgo.isNull())
            WriteLastUpdated(now.addSecs(-qint64(daysAgo.toInt()) * 86400 - 60));
        if (!server)
            RegistryDeleteValue(HKEY_CURRENT_USER, UpdateKeyPath, UpdateServerURLValue);

        QCOMPARE(IsUpdateDueAt(definitions, now), due);
    }

    void serverAddress_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("address");
        QTest::newRow("https") << "https://updates.example.org/" << "https://updates.example.org";
        QTest::newRow("http named explicitly") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080";
        QTest::newRow("file") << "file:///etc" << "";
        QTest::newRow("no host") << "https://" << "";
        QTest::newRow("with a query") << "https://x.org/?a=b" << "";
    }

    void serverAddress()
    {
        QFETCH(QString, setting);
        QFETCH(QString, address);
        RegistryWriteString(HKEY_CURRENT_USER, UpdateKeyPath, UpdateServerURLValue, setting);
        QCOMPARE(UpdateServerURL(), address);
    }

    void run_data()
    {
        QTest::addColumn<bool>("checkVersion");
        QTest::addColumn<QByteArray>("serverVersion");  // empty: the version file is missing
        QTest::addColumn<int>("failures");              // archive requests answered 503 first
        QTest::addColumn<int>("archive");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("versionRequests");
        QTest::addColumn<int>("archiveRequests");
        QTest::addColumn<int>("storedVersion");  // -2: not written
        QTest::newRow("newer") << true << QByteArray(" 5\r\n") << 0 << int(akGood) << int(usUpdated) << 1 << 1 << 5;
        QTest::newRow("same version") << true << QByteArray("3") << 0 << int(akGood) << int(usUpToDate) << 1 << 0 << 3;
        QTest::newRow("older on the server") << true << QByteArray("2") << 0 << int(akGood) << int(usUpToDate) << 1 << 0
                                             << 3;
        QTest::newRow("unreadable version is newer") << true << QByteArray("v5") << 0 << int(akGood) << int(usUpdated)
                                                     << 1 << 1 << 0;
        QTest::newRow("version file missing") << true << QByteArray() << 0 << int(akGood) << int(usUpdated) << 1 << 1
                                              << 0;
        QTest::newRow("without a check") << false << QByteArray("5") << 0 << int(akGood) << int(usUpdated) << 0 << 1
                                         << 0;
        QTest::newRow("two failures, then success") << true << QByteArray("5") << 2 << int(akGood) << int(usUpdated)
                                                    << 1 << 3 << 5;
        QTest::newRow("three failures") << true << QByteArray("5") << 3 << int(akGood) << int(usFailed) << 1 << 3
                                        << -2;
        QTest::newRow("refused archive") << true << QByteArray("5") << 0 << int(akEscaping) << int(usUnpackFailed)
                                         << 1 << 1 << -2;
    }

    void run()
    {
        QFETCH(bool, checkVersion);
        QFETCH(QByteArray, serverVersion);
        QFETCH(int, failures);
        QFETCH(int, archive);
        QFETCH(int, state);
        QFETCH(int, versionRequests);
        QFETCH(int, archiveRequests);
        QFETCH(int, storedVersion);
        RegistryWriteInteger(HKEY_CURRENT_USER, UpdateKeyPath, ServicesVerValue, 3);
        if (!serverVersion.isEmpty())
            FServer->AddRoute(VersionPath, {200, {}, serverVersion});
        const QByteArray zip = ArchiveBytes(TArchiveKind(archive));
        QVERIFY(!zip.isEmpty());
        auto answered = std::make_shared<int>(0);
        FServer->AddHandler(ArchivePath, [answered, failures, zip](const TFakeRequest &) {
            return ++*answered <= failures ? TFakeRoute{503, {}, "busy"} : TFakeRoute{200, {}, zip};
        });
        const QString shipped = GetAppPath() + QStringLiteral("InfoGrabber/infograbber.xml");
        const QString shippedBefore = ReadTextFile(shipped);
        const QStringList tempBefore = TempFilesOfUpdater();

        TServiceUpdater updater(checkVersion);
        RunToEnd(updater);

        QCOMPARE(int(updater.State()), state);
        QCOMPARE(FServer->RequestCount(VersionPath), versionRequests);
        QCOMPARE(FServer->RequestCount(ArchivePath), archiveRequests);
        for (const TFakeRequest &request : FServer->Requests())
            if (request.Path == ArchivePath)
                QCOMPARE(request.Header("User-Agent"), QByteArray("Korvane Win Updater"));
        QCOMPARE(TempFilesOfUpdater(), tempBefore);
        const bool updated = state == usUpdated;
        if (storedVersion == -2)
            QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, UpdateKeyPath, ServicesVerValue, -1), 3);
        else
            QCOMPARE(RegistryReadInteger(HKEY_CURRENT_USER, UpdateKeyPath, ServicesVerValue, -1), storedVersion);
        QCOMPARE(HasValue(LastUpdatedValue), updated || state == usUpToDate);
        if (HasValue(LastUpdatedValue))
            QVERIFY(qAbs(ReadLastUpdated().secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(InfoGrabberFileName() == UserInfoGrabberFolder() + QStringLiteral("infograbber.xml"), updated);
        if (updated) {
            QFile definitions(InfoGrabberFileName());
            QVERIFY(definitions.open(QIODevice::ReadOnly));
            QVERIFY(definitions.readAll().contains("<!--updated-->"));
        }
        QVERIFY(!QFileInfo::exists(UserInfoGrabberFolder() + QStringLiteral("../escaped.xsl")));
        QCOMPARE(ReadTextFile(shipped), shippedBefore);
    }

    void withoutServerNothingIsAsked()
    {
        RegistryDeleteValue(HKEY_CURRENT_USER, UpdateKeyPath, UpdateServerURLValue);
        TServiceUpdater updater(false);
        RunToEnd(updater);
        QCOMPARE(int(updater.State()), int(usFailed));
        QCOMPARE(FServer->Requests().size(), 0);
    }

    void cancelDuringATrickledBodyWithoutLength()
    {
        TFakeRoute slow{200, {}, QByteArray(200000, 'z')};
        slow.ChunkSize = 100;
        slow.ChunkDelayMs = 50;
        slow.NoLength = true;
        FServer->AddRoute(ArchivePath, slow);
        const QStringList tempBefore = TempFilesOfUpdater();
        TServiceUpdater updater(false);
        updater.Start();
        QTRY_COMPARE_WITH_TIMEOUT(FServer->RequestCount(ArchivePath), 1, 10000);
        QTest::qWait(200);
        QElapsedTimer clock;
        clock.start();
        updater.Cancel();
        QTRY_VERIFY_WITH_TIMEOUT(updater.Finished(), 10000);
        QVERIFY(clock.elapsed() < 3000);
        QCOMPARE(int(updater.State()), int(usCancelled));
        QCOMPARE(FServer->RequestCount(ArchivePath), 1);
        QVERIFY(!HasValue(ServicesVerValue) && !HasValue(LastUpdatedValue));
        QCOMPARE(TempFilesOfUpdater(), tempBefore);
    }

    void silentVersionServerEnds_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancel") << true;
        QTest::newRow("deadline") << false;
    }

    void silentVersionServerEnds()
    {
        QFETCH(bool, cancel);
        TFakeRoute silent{200, {}, "5"};
        silent.DelayMs = 60000;
        FServer->AddRoute(VersionPath, silent);
        TServiceUpdater::VersionCheckDeadlineMs = 500;
        TServiceUpdater updater(true);
        updater.Start();
        QTRY_COMPARE_WITH_TIMEOUT(FServer->RequestCount(VersionPath), 1, 10000);
        if (cancel)
            updater.Cancel();
        QTRY_VERIFY_WITH_TIMEOUT(updater.Finished(), 15000);
        // Past the deadline the version counts as unknown: the archive is asked for (404 here).
        QCOMPARE(int(updater.State()), int(cancel ? usCancelled : usFailed));
        QCOMPARE(FServer->RequestCount(ArchivePath), cancel ? 0 : 3);
    }
};

KRV_TEST_MAIN(TestServiceUpdater)

#include "tst_serviceupdater.moc"
