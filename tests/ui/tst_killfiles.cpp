// A program killed (SIGKILL) while save as, new database or an export writes its file leaves
// the target as it was or complete, never partial. The test program runs itself as the child
// that repeats the command until it is killed.

#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uTypes.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/grid/TGridMain.h"

#include <sqlite3.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QProcess>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>

namespace {

// The two sizes differ so that the count read after a kill tells a finished "save as" (3000
// releases) from the target that stood there before (2).
constexpr int Releases = 3000;
constexpr int OldReleases = 2;

// When set, this variable turns the test program into the child. Its value is three lines,
// command, source and target, so a path must not contain a line break.
const char *ChildVariable = "KRV_KILLFILES_CHILD";

int ReleaseCount(const QString &File)
{
    // Opened as the program opens it: a write cut short (the indexes added at opening) is
    // rolled back first.
    TSQLiteConnection probe;
    probe.Open(File, TOpenMode::Existing);
    return probe.ExecScalar(QStringLiteral("SELECT COUNT(*) FROM Releases")).toInt();
}

// Fills a new collection with numbered releases. The recursive query starts with one row and adds
// one while i < Count, so 3000 gives 3000 rows, but a Count of 0 would still give one. Each
// comment is 400 random bytes written as 800 hex digits, about 2.4 MB for 3000 releases, so a
// write takes long enough to be hit by a kill.
void MakeCollection(const QString &File, int Count)
{
    TDataModuleMain module;
    module.CreateDatabase(File, TDataModuleMain::GetNewDatabaseScript());
    module.OpenDatabase(File);
    module.ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                  " INSERT INTO Releases (Artist, ReleaseName, Comments)"
                                  " SELECT 'Artist ' || i, 'Album ' || i, hex(randomblob(400)) FROM n")
                       .arg(Count));
}

// The child of the hot journal: a write to Target that stays open until the child is killed.
int RunUnfinishedWrite(const QString &Target)
{
    sqlite3 *db = nullptr;
    // With a cache of only 10 pages SQLite can't hold the changed pages in memory and spills them
    // into the database file before any commit. The old pages must then already be in the rollback
    // journal, which is what the killed child leaves behind.
    if (sqlite3_open(QFile::encodeName(Target).constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA cache_size = 10; BEGIN; UPDATE Releases SET Comments = hex(randomblob(500));"
                         " DELETE FROM Releases", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    // The parent waits for this output before it kills. The flush is needed because stdout is
    // buffered when it goes to a pipe.
    std::printf("ready\n");
    std::fflush(stdout);
    // The connection is neither committed nor closed: closing it would roll the write back and
    // remove the journal.
    for (;;)
        QThread::sleep(1);
}

// The child: the window over Source, repeating Command onto Target; a line after each.
int RunChild(const QString &Command, const QString &Source, const QString &Target)
{
    if (Command == "unfinished")
        return RunUnfinishedWrite(Target);
    InstallIconTheme();
    InitializeGlobals();
    // A message box is answered with Yes, so an unattended child never stops at one. The text goes
    // to stderr, where the parent searches for "message:" and fails the test if it finds it.
    SetMessageDlgHandler([](QWidget *, const QString &Text, const QString &, TMsgDlgType, TMsgDlgButtons) {
        std::fprintf(stderr, "message: %s\n", qPrintable(Text));
        return int(mrYes);
    });
    SetFileDialogHandler([Target](QWidget *, const TFileDialogRequest &) { return Target; });
    SetShellOpenHandler([](const QUrl &) {});
    TDataModuleMain module;
    DBPath = Source;
    TKRVMainForm form;
    form.Commands->Action(QLatin1String(ViewActionNames[mvAlbumTable]))->trigger();
    const QString action = Command == "saveas" ? "actSaveDatabaseAs"
                           : Command == "new"  ? "actNewDatabase"
                                               : "actExportToXML";
    for (int round = 1;; ++round) {
        form.Commands->Action(action)->trigger();
        if (Command == "saveas")
            module.OpenDatabase(Source); // so that the next round copies again
        // Printed only after the command has returned, so the number of lines is the number of
        // completed rounds. Without the flush the kill would lose lines still in the buffer.
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}

// Counts the Record elements directly below the root. A file that isn't well-formed gives -1,
// which can't equal an expected count, so a truncated export is told from a complete one.
int XmlRecords(const QString &File)
{
    const QByteArray bytes = krvtest::ReadFileBytes(File);
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
    if (!doc)
        return -1;
    int records = 0;
    for (xmlNode *node = xmlDocGetRootElement(doc.get())->children; node; node = node->next)
        records += node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "Record") == 0;
    return records;
}

} // namespace

class TestKilledWriters : public QObject
{
    Q_OBJECT
public:
    // Becoming the child in the constructor keeps the child from running the test slots: std::exit
    // ends the process there, and except for a failed "unfinished" the commands loop until the
    // kill.
    TestKilledWriters()
    {
        if (qEnvironmentVariableIsSet(ChildVariable)) {
            const QStringList words = qEnvironmentVariable(ChildVariable).split(u'\n');
            std::exit(RunChild(words.value(0), words.value(1), words.value(2)));
        }
    }

private slots:
    void initTestCase() { InitializeGlobals(); }
    void cleanupTestCase() { FinalizeGlobals(); }

    void killedWriterLeavesOldOrComplete_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("save as") << "saveas";
        QTest::newRow("new database") << "new";
        QTest::newRow("export") << "export";
    }
    void killedWriterLeavesOldOrComplete()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        const QString source = dir.filePath("source.db");
        MakeCollection(source, Releases);
        const QString target = dir.filePath(command == "export" ? "albums.xml" : "target.db");
        if (command == "export")
            krvtest::WriteFileBytes(target, "old");
        else
            MakeCollection(target, OldReleases);
        // Kept for all six kills and not renewed: once a round has replaced the target, later
        // kills are judged by the content check below, not by this comparison.
        const QByteArray old = krvtest::ReadFileBytes(target);

        int completedRounds = 0;
        for (int kill = 0; kill < 6; ++kill) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(ChildVariable, command + "\n" + source + "\n" + target);
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            // Killed at some moment of its first rounds: before, during or after a write.
            QTest::qWait(int(QRandomGenerator::global()->bounded(50, 600)));
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            // One line break stands for one completed round.
            completedRounds += child.readAllStandardOutput().count('\n');
            QVERIFY2(!child.readAllStandardError().contains("message:"), "the child reported a failure");

            const QByteArray now = krvtest::ReadFileBytes(target);
            if (now == old)
                continue;
            // The target has changed, so it must be complete: 3000 records for the export, 3000
            // releases for "save as" and 0 for a new database.
            if (command == "export")
                QCOMPARE(XmlRecords(target), Releases);
            else
                QCOMPARE(ReleaseCount(target), command == "new" ? 0 : Releases);
        }
        // For information only. How many rounds finish depends on the machine and the random
        // delays, so nothing is asserted about it.
        qInfo("%d rounds completed before the kills", completedRounds);
    }

    // A collection whose last write was cut short opens, as it was before that write.
    void unfinishedWriteIsRolledBackAtOpening()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("target.db");
        MakeCollection(target, Releases);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ChildVariable, "unfinished\n\n" + target);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        // Output arrives only once the update and the delete have run inside the open transaction,
        // so the kill can't come too early.
        QVERIFY(child.waitForReadyRead(30000));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        // Without a journal left behind there would be nothing to roll back and the checks below
        // would prove nothing.
        QVERIFY(QFileInfo::exists(target + "-journal"));

        TDataModuleMain module;
        QVERIFY(module.TestConnection(target));
        module.OpenDatabase(target);
        QVERIFY(module.Connected());
        // The child had deleted all the releases without committing, so finding 3000 again shows
        // that the old pages were restored.
        QCOMPARE(module.qReleasesMain.RecordCount(), Releases);
    }
};

KRV_TEST_MAIN(TestKilledWriters)
#include "tst_killfiles.moc"
