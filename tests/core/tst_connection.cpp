// The database module's connection part: nested transactions, testing and opening files
// (bad files keep the open collection), collections a crashed writer left with a hot
// journal, write-protected collections, compacting beside open statements, creating
// collections and the small SQL helpers.

#include "core/db/TSQLiteStatement.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uOEM.h"
#include "core/uRegistry.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TOtherWriter.h"
#include "support/TProgramRun.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

namespace {

struct TShownMessage
{
    QString Text;
    QString Caption;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    bool UnderBusyCursor;
};

bool BusyCursorShown()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Empty for a file that cannot be read: one case takes the read permission away.
QByteArray FileBytes(const QString &FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Child process (this executable with KRV_CONNECTION_CHILD=<file>): stores releases in one
// transaction large enough to spill into the file, says "ready" and waits to be killed.
int RunHotWriter(const QString &FileName)
{
    TSQLiteConnection writer;
    writer.Open(FileName, TOpenMode::Existing);
    writer.ExecSQL(QStringLiteral("PRAGMA cache_size = 4"));
    writer.StartTransaction();
    writer.ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                  "INSERT INTO Releases (ReleaseName, Comments) SELECT 'uncommitted', "
                                  "hex(randomblob(250)) FROM n"));
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

// The user and group "nobody" of most systems; used by number, so no account is needed.
constexpr uid_t UnprivilegedId = 65534;
constexpr int CannotBecomeUnprivileged = 77;

// The forked child's part: becomes the unprivileged user, without supplementary groups, and
// exits with what Work returns (1 when it throws), CannotBecomeUnprivileged when that user
// cannot be taken on or cannot reach Paths. Never returns into the test run.
[[noreturn]] void RunAsUnprivilegedChild(const std::vector<QByteArray> &Paths, const std::function<int()> &Work)
{
    const bool dropped = setgroups(0, nullptr) == 0 &&
                         setresgid(UnprivilegedId, UnprivilegedId, UnprivilegedId) == 0 &&
                         setresuid(UnprivilegedId, UnprivilegedId, UnprivilegedId) == 0;
    const bool reached = std::all_of(Paths.begin(), Paths.end(), [](const QByteArray &Path) {
        struct stat info;
        return stat(Path.constData(), &info) == 0;
    });
    int status = CannotBecomeUnprivileged;
    if (dropped && reached) {
        try {
            status = Work();
        } catch (...) {
            std::fputs("an exception left the unprivileged child's work\n", stderr);
            status = 1;
        }
    }
    std::fflush(nullptr);
    _exit(status);
}

// The exit status of Child, 128 + the signal that ended it, or empty when it cannot be waited for.
std::optional<int> ExitStatusOf(pid_t Child)
{
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(Child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != Child)
        return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Hands Paths over to the unprivileged user and runs Work in a child process as that user;
// Work runs no event loop. The child's exit status; empty where this process cannot hand
// Paths over (it is not root) or the child cannot become that user or reach them.
std::optional<int> ExitStatusAsUnprivilegedUser(const QStringList &Paths, const std::function<int()> &Work)
{
    std::vector<QByteArray> paths;
    for (const QString &path : Paths) {
        paths.push_back(QFile::encodeName(path));
        if (chown(paths.back().constData(), UnprivilegedId, UnprivilegedId) != 0)
            return std::nullopt;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        RunAsUnprivilegedChild(paths, Work);
    const std::optional<int> status = child > 0 ? ExitStatusOf(child) : std::nullopt;
    if (status == CannotBecomeUnprivileged)
        return std::nullopt;
    return status;
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT
public:
    TestConnection()
    {
        if (qEnvironmentVariableIsSet("KRV_CONNECTION_CHILD"))
            std::exit(RunHotWriter(qEnvironmentVariable("KRV_CONNECTION_CHILD")));
    }

private:

    QTemporaryDir FDir;
    QString FCollection;
    std::unique_ptr<TDataModuleMain> FModule;
    std::vector<TShownMessage> FMessages;
    int FFileNo = 0;

    QString NewCollection()
    {
        const QString name = FDir.filePath(QStringLiteral("collection%1.db").arg(++FFileNo));
        FModule->CreateDatabase(name, TDataModuleMain::GetNewDatabaseScript());
        return name;
    }

    qint64 CountIn(const QString &FileName, const QString &Sql)
    {
        TSQLiteConnection other;
        other.Open(FileName, TOpenMode::ReadOnly);
        return other.ExecScalar(Sql).toLongLong();
    }

    // A collection holding two committed releases whose last writer was killed in the middle
    // of a transaction that had already written into the file: its journal is hot.
    QString CollectionWithHotJournal()
    {
        const QString file = NewCollection();
        {
            TSQLiteConnection writer;
            writer.Open(file, TOpenMode::Existing);
            writer.ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName) VALUES ('kept 1'), ('kept 2')"));
        }
        const QByteArray committed = FileBytes(file);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KRV_CONNECTION_CHILD"), file);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForReadyRead(30000) || !child.readAll().startsWith("ready"))
            qFatal("the writer did not get ready: %s", child.readAllStandardError().constData());
        child.kill(); // SIGKILL: no rollback, no clean-up
        child.waitForFinished();
        if (!QFileInfo::exists(file + QStringLiteral("-journal")) || FileBytes(file) == committed)
            qFatal("the killed writer left no hot journal");
        return file;
    }

    static QString IntegrityOf(const QString &FileName)
    {
        TSQLiteConnection check;
        check.Open(FileName, TOpenMode::ReadOnly);
        return check.ExecScalar(QStringLiteral("PRAGMA integrity_check")).toString();
    }

    // Runs Checks on File, from which the permission Access (R_OK, W_OK) was taken. Root keeps
    // it all the same, so as root the checks run in a child process as an unprivileged user,
    // to whom the fixture's folder and File are handed over. False where neither can be done.
    bool CheckedWithout(int Access, const QString &File, const std::function<void()> &Checks)
    {
        if (access(QFile::encodeName(File).constData(), Access) != 0) {
            Checks();
            return true;
        }
        const std::optional<int> status = ExitStatusAsUnprivilegedUser({FDir.path(), File}, [&Checks] {
            Checks();
            return QTest::currentTestFailed() ? 1 : 0;
        });
        if (status && *status != 0)
            QTest::qFail(qPrintable(QStringLiteral("the checks failed as user %1 (exit status %2, output above)")
                                        .arg(UnprivilegedId)
                                        .arg(*status)),
                         __FILE__, __LINE__);
        return status.has_value();
    }

    // Bad cannot be opened: one warning, and the open collection stays open and unchanged.
    void CheckBadFileKeepsTheOpenCollection(const QString &Bad, const QString &Kind)
    {
        const QByteArray before = FileBytes(Bad);

        QVERIFY(!FModule->TestConnection(Bad));
        FModule->OpenDatabase(Bad);
        QCOMPARE(int(FMessages.size()), 1);
        QCOMPARE(FMessages[0].Text, FormatArgs(Translate(QStringLiteral("cSInvalidDBFileOtherStaysOpen")), Bad));
        QCOMPARE(FMessages[0].Caption, QString());
        QCOMPARE(FMessages[0].Type, mtWarning);
        QCOMPARE(FMessages[0].Buttons, mbOK);
        QVERIFY(!FMessages[0].UnderBusyCursor);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(DBPath, FCollection);
        QCOMPARE(FModule->ADConnection.FileName(), FCollection);
        QVERIFY(FModule->qReleasesMain.Active());
        QCOMPARE(FModule->ExecScalarInt(QStringLiteral("SELECT count(*) FROM Genres")), 149);
        QCOMPARE(QFileInfo::exists(Bad), Kind != u"missing"); // never created
        if (Kind != u"unreadable")
            QCOMPARE(FileBytes(Bad), before);
    }

    // File is write-protected: it opens read-only, and nothing can be stored into it.
    void CheckOpensReadOnly(const QString &File)
    {
        const QByteArray before = FileBytes(File);
        FModule->OpenDatabase(File);
        QVERIFY(FMessages.empty());
        QCOMPARE(DBPath, File);
        QVERIFY(FModule->ADConnection.ReadOnly());
        QVERIFY(FModule->qGenres.Active());

        TDataSet &genres = FModule->qGenres;
        genres.Append();
        genres.FieldByName(QStringLiteral("Genre"))->SetValue(QStringLiteral("Zydeco"));
        try {
            genres.Post();
            QFAIL("posted into a write-protected file");
        } catch (const EDatabaseError &Error) {
            QVERIFY2(Error.Message().contains(QLatin1String("write-protected")), qPrintable(Error.Message()));
        }
        QCOMPARE(genres.State(), dsInsert);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FModule->ExecSQL(QStringLiteral("DELETE FROM Genres")));
        genres.Cancel();
        QCOMPARE(FileBytes(File), before);
    }

private slots:
    void initTestCase()
    {
        LoadLanguage(QStringLiteral("English"));
        QVERIFY(!Translate(QStringLiteral("cSInvalidDBFile")).isEmpty());
        QVERIFY(!Translate(QStringLiteral("cSInvalidDBFileOtherStaysOpen")).isEmpty());
        SetMessageDlgHandler([this](QWidget *, const QString &Text, const QString &Caption, TMsgDlgType Type,
                                    TMsgDlgButtons Buttons) {
            FMessages.push_back({Text, Caption, Type, Buttons, BusyCursorShown()});
            return int(mrOk);
        });
        FModule = std::make_unique<TDataModuleMain>();
    }

    void init()
    {
        FMessages.clear();
        FCollection = NewCollection();
        FModule->OpenDatabase(FCollection);
        QVERIFY(FModule->Connected());
        QVERIFY(FMessages.empty());
    }

    void connectionParams()
    {
        QCOMPARE(TDataModuleMain::GetConnectionParams(QStringLiteral("/x/y.db")),
                 QStringLiteral("Database=/x/y.db\r\nStringFormat=Unicode\r\nOpenMode=CreateUTF8\r\n"
                                "LockingMode=Normal\r\nForeignKeys=On\r\nDriverID=SQLite\r\n"));
    }

    void openedCollection()
    {
        QCOMPARE(DBPath, FCollection);
        QVERIFY(!FModule->ADConnection.ReadOnly());
        QCOMPARE(FModule->ADConnection.ExecScalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
        QCOMPARE(FModule->ADConnection.ExecScalar(QStringLiteral("PRAGMA encoding")).toString(), QStringLiteral("UTF-8"));
        for (TDataSet *dataSet : FModule->DataSets()) {
            const bool opened = !dataSet->SQL().isEmpty() && dataSet != &FModule->qStats;
            QVERIFY2(dataSet->Active() == opened, qPrintable(dataSet->Name()));
        }
        // The missing indexes on foreign-key columns and the catalogue number were added;
        // nothing else changed.
        QCOMPARE(CountIn(FCollection, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                                     "name LIKE 'IX_%'")),
                 11);
        QCOMPARE(CountIn(FCollection, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")), 19);
        const QByteArray before = FileBytes(FCollection);
        FModule->OpenDatabase(FCollection);
        QCOMPARE(FileBytes(FCollection), before);
    }

    // The busy cursor shows while the module works and is gone afterwards, failures included.
    void busyCursorWhileWorking()
    {
        bool busyWhileOpening = false;
        FModule->qGenres.BeforeOpen = [&busyWhileOpening](TDataSet &) { busyWhileOpening = BusyCursorShown(); };
        FModule->OpenDatabase(FCollection);
        FModule->qGenres.BeforeOpen = nullptr;
        QVERIFY(busyWhileOpening);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FModule->ExecSQL(QStringLiteral("INSERT INTO Nowhere VALUES (1)")));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FModule->CreateDatabase(FDir.filePath(QStringLiteral("new.db")),
                                                                         QStringLiteral("CREATE TABLE (")));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void reopeningKeepsCurrentRows()
    {
        TDataSet &genres = FModule->qGenres;
        QVERIFY(genres.GotoRow(10));
        FModule->OpenDatabase(FCollection);
        QVERIFY(genres.Active());
        QCOMPARE(genres.RecNo(), 10);
        QCOMPARE(genres.FieldByName(QStringLiteral("Genre"))->AsString(), QStringLiteral("Ballad"));
    }

    void nestedTransactions()
    {
        TDataModuleMain &m = *FModule;
        const auto count = [&](const QString &Where) {
            return m.ExecScalarInt(QStringLiteral("SELECT count(*) FROM Releases WHERE ") + Where);
        };
        m.CommitIfActive(); // nothing to end
        m.RollbackIfActive();
        m.StartTransaction();
        m.ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName) VALUES ('A')"));
        m.StartTransaction();
        m.ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName) VALUES ('B')"));
        QCOMPARE(m.ADConnection.TransactionLevel(), 2);
        m.RollbackIfActive(); // ends only the inner level
        QCOMPARE(m.ADConnection.TransactionLevel(), 1);
        QCOMPARE(count(QStringLiteral("ReleaseName = 'A'")), 1);
        QCOMPARE(count(QStringLiteral("ReleaseName = 'B'")), 0);
        QCOMPARE(CountIn(FCollection, QStringLiteral("SELECT count(*) FROM Releases")), 0);
        m.CommitIfActive();
        QVERIFY(!m.ADConnection.InTransaction());
        QCOMPARE(CountIn(FCollection, QStringLiteral("SELECT count(*) FROM Releases")), 1);

        // An inner commit is undone by the outer rollback; posts join the open level.
        m.StartTransaction();
        m.StartTransaction();
        TDataSet &genres = m.qGenres;
        genres.Append();
        genres.FieldByName(QStringLiteral("Genre"))->SetValue(QStringLiteral("Polka II"));
        TDataModuleMain::PostIfEditing(genres);
        m.CommitIfActive();
        QCOMPARE(m.ExecScalarInt(QStringLiteral("SELECT count(*) FROM Genres WHERE Genre = 'Polka II'")), 1);
        m.RollbackIfActive();
        QCOMPARE(m.ExecScalarInt(QStringLiteral("SELECT count(*) FROM Genres WHERE Genre = 'Polka II'")), 0);
        TDataModuleMain::PostIfEditing(genres); // nothing to post
        TDataModuleMain::CancelIfEditing(genres);
    }

    void editStateHelpers()
    {
        TDataSet &statuses = FModule->qStatuses;
        const QString stored = statuses.FieldByName(QStringLiteral("Status"))->AsString();
        TDataModuleMain::EditIfBrowsing(statuses);
        QCOMPARE(statuses.State(), dsEdit);
        statuses.FieldByName(QStringLiteral("Status"))->SetValue(QStringLiteral("Kept"));
        TDataModuleMain::EditIfBrowsing(statuses); // already editing: the change stays
        TDataModuleMain::CancelIfEditing(statuses);
        QCOMPARE(statuses.State(), dsBrowse);
        QCOMPARE(statuses.FieldByName(QStringLiteral("Status"))->AsString(), stored);
    }

    void badFilesKeepTheOpenCollection_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a database") << "text";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("another program's tables") << "foreign";
        QTest::newRow("collection without Loans") << "partial";
        QTest::newRow("missing file") << "missing";
        QTest::newRow("unreadable file") << "unreadable";
    }
    void badFilesKeepTheOpenCollection()
    {
        QFETCH(QString, kind);
        const QString bad = FDir.filePath(QStringLiteral("bad-%1.db").arg(kind));
        if (kind == u"text" || kind == u"empty" || kind == u"unreadable") {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind != u"empty")
                file.write("Artist;Title\nNina;Blue\n" + QByteArray(5000, 'x'));
        } else if (kind == u"foreign" || kind == u"partial") {
            TSQLiteConnection other;
            other.Open(bad, TOpenMode::Create);
            other.ExecSQL(kind == u"foreign" ? QStringLiteral("CREATE TABLE Invoices (ID integer, Total real)")
                                             : TDataModuleMain::GetNewDatabaseScript() + "DROP TABLE \"Loans\";");
        }
        const auto check = [&] { CheckBadFileKeepsTheOpenCollection(bad, kind); };
        if (kind != u"unreadable") {
            check();
            return;
        }
        QVERIFY(QFile::setPermissions(bad, QFileDevice::Permissions()));
        if (!CheckedWithout(R_OK, bad, check))
            QSKIP("this user reads files whatever their permissions");
        QFile::setPermissions(bad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A file the last writer left with a hot journal is rolled back to its committed rows,
    // by the module and by the program's start-up.
    void hotJournalIsRolledBack()
    {
        const QString file = CollectionWithHotJournal();
        TSQLiteConnection readOnly;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, readOnly.Open(file, TOpenMode::ReadOnly));
        FModule->OpenDatabase(file);
        QVERIFY(FMessages.empty());
        QCOMPARE(FModule->ADConnection.FileName(), file);
        QCOMPARE(FModule->qReleasesMain.RecordCount(), 2);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
        FModule->Disconnect();
        QCOMPARE(IntegrityOf(file), QStringLiteral("ok"));

        const QString started = CollectionWithHotJournal();
        TOEMInfo info;
        ReadOEMInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/reg.enc"), info);
        RegistryWriteString(HKEY_CURRENT_USER, MakeSettingsKeyPath(info), QStringLiteral("DBPath"), started);
        const krvtest::TProgramRun run = krvtest::RunProgram();
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
        QVERIFY2(!run.Errors.contains(QStringLiteral("korvane message")), qPrintable(run.Errors));
        QCOMPARE(CountIn(started, QStringLiteral("SELECT count(*) FROM Releases")), 2);
        QCOMPARE(IntegrityOf(started), QStringLiteral("ok"));
    }

    // At start-up no collection is open: the warning names the file and claims nothing more.
    void invalidFileWithNoCollectionOpen()
    {
        const QString missing = FDir.filePath(QStringLiteral("missing.db"));
        FModule->Disconnect();
        FModule->OpenDatabase(missing);
        QCOMPARE(int(FMessages.size()), 1);
        QCOMPARE(FMessages[0].Text, FormatArgs(Translate(QStringLiteral("cSInvalidDBFile")), missing));
        QVERIFY(FMessages[0].Text.contains(missing));
        QVERIFY(!FModule->Connected());
    }

    void writeProtectedCollectionOpensReadOnly()
    {
        const QString file = NewCollection();
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        if (!CheckedWithout(W_OK, file, [&] { CheckOpensReadOnly(file); }))
            QSKIP("this user writes files whatever their permissions");
    }

    void compactBesideOpenStatements()
    {
        TDataModuleMain &m = *FModule;
        m.ExecSQL(QStringLiteral("INSERT INTO Releases (ID, ReleaseName) VALUES (1, 'r');"
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                 "INSERT INTO Tracks (ReleaseId, TrackNo) SELECT 1, i FROM n;"));
        TDataSet tracks;
        tracks.SetConnection(&m.ADConnection);
        tracks.SetSQL(QStringLiteral("SELECT * FROM Tracks"));
        tracks.SetRowsetSize(100);
        tracks.Open();
        QVERIFY(tracks.GotoRow(150));
        const qint64 key = tracks.KeyField()->AsLargeInt();
        QVERIFY(!tracks.AllFetched());

        m.StartTransaction();
        m.ExecSQL(QStringLiteral("DELETE FROM Tracks WHERE TrackNo > 2990"));
        m.CompactDatabase(); // commits first
        QVERIFY(!m.ADConnection.InTransaction());
        QCOMPARE(CountIn(FCollection, QStringLiteral("SELECT count(*) FROM Tracks")), 2990);

        QCOMPARE(tracks.RecNo(), 150);
        QCOMPARE(tracks.KeyField()->AsLargeInt(), key);
        QCOMPARE(tracks.RecordCount(), 2990);
        QSet<int> numbers;
        for (tracks.First(); !tracks.Eof(); tracks.Next())
            numbers.insert(tracks.FieldByName(QStringLiteral("TrackNo"))->AsInteger());
        QCOMPARE(numbers.size(), 2990);
    }

    // A half-read statement keeps other writers out of the file. Released, it lets them in;
    // the data set keeps its rows, its current row and an unposted edit, and reads on from
    // where it was, every row once, with what the other writer added. Only a statement left
    // stepping is announced to whoever releases them.
    void releasedStatementsLetOthersWrite()
    {
        TDataModuleMain &m = *FModule;
        m.ExecSQL(QStringLiteral("INSERT INTO Releases (ID, ReleaseName) VALUES (1, 'r');"
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                                 "INSERT INTO Tracks (ReleaseId, TrackNo) SELECT 1, i FROM n;"));
        int kept = 0;
        m.ADConnection.OnStatementKept = [&kept] { ++kept; };
        const auto otherWriterGetsIn = [this] {
            return krvtest::OtherProgramWrites(FCollection,
                                               QStringLiteral("INSERT INTO Tracks (ReleaseId, TrackNo) VALUES (1, 1000)"));
        };
        TDataSet tracks;
        tracks.SetConnection(&m.ADConnection);
        tracks.SetSQL(QStringLiteral("SELECT * FROM Tracks"));
        tracks.SetRowsetSize(100);
        tracks.Open();
        QCOMPARE(kept, 1);
        QVERIFY(tracks.GotoRow(150));
        const qint64 key = tracks.KeyField()->AsLargeInt();
        tracks.Edit();
        tracks.FieldByName(QStringLiteral("TrackTitle"))->SetAsString(QStringLiteral("typed"));
        QVERIFY(!otherWriterGetsIn());

        m.ADConnection.ReleaseClientStatements();
        QVERIFY(otherWriterGetsIn());
        QCOMPARE(tracks.State(), dsEdit);
        QCOMPARE(tracks.RowCount(), 200);
        QCOMPARE(tracks.RecNo(), 150);
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("typed"));
        tracks.Post();
        QCOMPARE(CountIn(FCollection, QStringLiteral("SELECT count(*) FROM Tracks WHERE TrackTitle = 'typed' "
                                                     "AND ID = %1").arg(key)),
                 1);

        kept = 0;
        tracks.FetchAll();
        QCOMPARE(kept, 0);
        QCOMPARE(tracks.RowCount(), 501);
        QSet<qint64> keys;
        for (int row = 0; row < tracks.RowCount(); ++row)
            keys.insert(tracks.RowKey(row).value_or(0));
        QCOMPARE(keys.size(), 501);
        QCOMPARE(tracks.KeyField()->AsLargeInt(), key);
        m.ADConnection.OnStatementKept = nullptr;
    }

    void createDatabase()
    {
        // Another name: the open collection stays open.
        const QString other = NewCollection();
        QCOMPARE(FModule->ADConnection.FileName(), FCollection);
        QVERIFY(FModule->qReleasesMain.Active());
        QCOMPARE(CountIn(other, QStringLiteral("SELECT count(*) FROM Genres")), 149);

        // The open collection's own name: replaced by a new one, and closed.
        FModule->ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName) VALUES ('old')"));
        FModule->CreateDatabase(FCollection, TDataModuleMain::GetNewDatabaseScript());
        QVERIFY(!FModule->Connected());
        QCOMPARE(CountIn(FCollection, QStringLiteral("SELECT count(*) FROM Releases")), 0);

        // A failing script leaves an existing file as it was.
        const QByteArray before = FileBytes(other);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 FModule->CreateDatabase(other, QStringLiteral("CREATE TABLE a (x); SELEC nonsense;")));
        QCOMPARE(FileBytes(other), before);
        QCOMPARE(QDir(FDir.path()).entryList({QStringLiteral("*.new-*")}), QStringList());
    }

    void scalarHelpers()
    {
        TDataModuleMain &m = *FModule;
        QCOMPARE(m.GetNextReleaseNo().value_or(-1), 1);
        m.ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName, \"No\") VALUES ('a', 3), ('b', 7)"));
        QCOMPARE(m.GetNextReleaseNo().value_or(-1), 8);
        QCOMPARE(m.ExecScalarInt(QStringLiteral("SELECT 2147483647")), 2147483647);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m.ExecScalarInt(QStringLiteral("SELECT 2147483648")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m.ExecScalarInt(QStringLiteral("SELECT 1e300")));
        QCOMPARE(m.ExecScalarInt(QStringLiteral("SELECT ID FROM ThumbPictures WHERE ReleaseId = 1")), -1);
        QCOMPARE(m.ExecScalarInt(QStringLiteral("SELECT NULL")), -1);
        QCOMPARE(m.ExecScalarInt(QStringLiteral("SELECT \"No\" FROM Releases WHERE ReleaseName = :Name"),
                                 {{QStringLiteral("Name"), QStringLiteral("b")}}),
                 7);
        // Several statements run all or nothing.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 m.ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName) VALUES ('c');"
                                                          "INSERT INTO Releases (Artist) VALUES ('no name');")));
        QCOMPARE(m.ExecScalarInt(QStringLiteral("SELECT count(*) FROM Releases")), 2);
    }
};

KRV_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
