// The updater's dialog as the user meets it: its texts, progress, Cancel, and which endings
// show a message.

#include "core/uDialogs.h"
#include "core/uRegistry.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "lookup/uInfoGrabber.h"
#include "lookup/updater/TServiceUpdater.h"
#include "lookup/updater/uUpdateSettings.h"
#include "ui/lookup/frmServiceUpdater.h"
#include "support/TFakeWebServer.h"
#include "support/TZipBuilder.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace krvtest;

namespace {

// Runs the updater dialog against a small web server started by the test. Before a test or data
// row, init starts a new server and writes its address to a registry key, so a test has just to
// add a route for the archive and run the dialog. Message boxes are caught by a handler that adds
// their type and text to FMessages. One test compares that list for several endings; the other
// polls the open dialog, presses Cancel and reads the final state.
const QString ArchivePath = QStringLiteral("/korvane/Services.zip");

// WriteZip works on a file name, so the archive goes through a temporary file that is read back
// and then removed. The file name is fixed, so two calls must not overlap.
QByteArray ZipBytes(const QList<TZipEntry> &Entries)
{
    const QString fileName = QDir::temp().filePath(QStringLiteral("form-test.zip"));
    WriteZip(fileName, Entries);
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.remove();
    return bytes;
}

} // namespace

class TestServiceUpdaterForm : public QObject
{
    Q_OBJECT

    TFakeWebServer *FServer = nullptr;
    QStringList FMessages;

private slots:
    void initTestCase()
    {
        qunsetenv("http_proxy");
        // Has to be set before init, which deletes the whole key: with the test's own path the
        // user's settings stay untouched.
        UpdateKeyPath = QStringLiteral("Software\\Test\\Korvane");
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        // Answers at once in place of a real box, so a run does not wait for a user.
        SetMessageDlgHandler([this](QWidget *, const QString &Text, const QString &, TMsgDlgType Type, TMsgDlgButtons) {
            FMessages.append(QString::number(Type) + QLatin1Char(':') + Text);
            return 1;
        });
    }

    void init()
    {
        InetAccess = 1;
        FMessages.clear();
        FServer = new TFakeWebServer;
        // Delete first, then write: the other way round the server address would go too.
        RegistryDeleteKey(HKEY_CURRENT_USER, UpdateKeyPath);
        RegistryWriteString(HKEY_CURRENT_USER, UpdateKeyPath, UpdateServerURLValue, FServer->Url(QString()));
        QDir(UserInfoGrabberFolder()).removeRecursively();
    }

    void cleanup() { delete FServer; }

    void messageOnlyWhereSilenceReadsAsSuccess_data()
    {
        QTest::addColumn<bool>("checkVersion");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("message");
        const QByteArray good = ZipBytes({{"infograbber.xml", ValidDefinitions}});
        // An intact archive with a cut-off tag inside, so the download succeeds and the content is
        // what gets refused.
        const QByteArray broken = ZipBytes({{"infograbber.xml", "<InfoGrabber"}});
        QTest::newRow("updated") << false << 200 << good << false;
        QTest::newRow("failed at start-up") << true << 404 << QByteArray() << true;
        QTest::newRow("failed after Update now") << false << 404 << QByteArray() << true;
        QTest::newRow("refused at start-up") << true << 200 << broken << false;
        QTest::newRow("refused after Update now") << false << 200 << broken << true;
    }

    void messageOnlyWhereSilenceReadsAsSuccess()
    {
        QFETCH(bool, checkVersion);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, message);
        FServer->AddRoute(ArchivePath, {status, {}, body});
        RunServiceUpdater(checkVersion);
        QCOMPARE(FMessages.size(), message ? 1 : 0);
        if (message)
            QCOMPARE(FMessages.first(), QString::number(mtError) + QLatin1Char(':') + Translate(QStringLiteral("cSErrorFailedToUpdate")));
    }

    void progressThenCancelEndsWithoutMessage()
    {
        // 400000 bytes in chunks of 4096 make 98 chunks; at 40 ms a chunk that is nearly four
        // seconds, ample for a poll every 20 ms.
        TFakeRoute slow{200, {}, QByteArray(400000, 'z')};
        slow.ChunkSize = 4096;
        slow.ChunkDelayMs = 40;
        FServer->AddRoute(ArchivePath, slow);
        TServiceUpdaterForm form(false);
        QString shownText;
        QTimer poll;
        // Fires once exec runs the event loop. The timer stops before the click, so Cancel is
        // pressed once and the text seen just before it is kept.
        connect(&poll, &QTimer::timeout, &form, [&] {
            if (form.lText->text().contains(QLatin1String(" / "))) {
                shownText = form.lText->text();
                poll.stop();
                form.btnCancel->click();
            }
        });
        poll.start(20);
        QCOMPARE(form.lText->text(), QStringLiteral("Getting updates..."));
        form.exec();
        // Also fails when no progress text appeared, as shownText is then still empty.
        QVERIFY2(shownText.startsWith(QStringLiteral("Getting updates... ")), qPrintable(shownText));
        // 400000 / 1024 = 390.625, shown with one decimal.
        QVERIFY(shownText.endsWith(QStringLiteral(" / 390.6 Kb")));
        QCOMPARE(form.State(), int(usCancelled));
        QVERIFY(!(form.windowFlags() & Qt::WindowSystemMenuHint));
    }
};

KRV_TEST_MAIN(TestServiceUpdaterForm)

#include "tst_serviceupdaterform.moc"
