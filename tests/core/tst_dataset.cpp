// The data-set layer on real collection files: fetching on demand, blobs read by key,
// editing written back by key, whole numbers kept within their fields' range, parameters,
// master/detail, errors that change nothing (failed reads neither duplicate nor drop rows),
// reading on after another program changed the file, and the item model's signals.

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "core/db/TSQLiteStatement.h"
#include "support/TestEnvironment.h"

#include <sqlite3.h>

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>

#include <functional>
#include <set>
#include <utility>

namespace {

// Returns an empty text when the resource cannot be opened. init checks for that, so a missing
// script stops the test before any table is used.
QString SchemaScript()
{
    QFile file(QStringLiteral(":/sql/NewDatabase.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

// Statements that ran on a connection, for telling which reads happened.
int TraceStatement(unsigned, void *Context, void *Statement, void *)
{
    auto *log = static_cast<QStringList *>(Context);
    // The expanded text has the bound values written in, so a test can see which key a read asked
    // for. SQLite hands the buffer over to the caller, hence the sqlite3_free after the copy.
    char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(Statement));
    log->append(QString::fromUtf8(sql));
    sqlite3_free(sql);
    return 0;
}

// Who changes the file while a data set's statement is dropped: another program or the program's
// own connection; or another program just as the statement, run again, begins.
enum TWriter { OtherWhileDropped, OwnWhileDropped, OtherAsReadStarts };

// Runs Action once, as the first statement of the connection whose text holds Sql begins: before
// it opens its read of the file.
struct TStatementStart
{
    // Compared as a substring of the statement's text with its parameters unexpanded, so a
    // statement that wraps this text matches too.
    QString Sql;
    std::function<void()> Action;
};

int RunAtStatementStart(unsigned, void *Context, void *Statement, void *)
{
    auto *start = static_cast<TStatementStart *>(Context);
    // The exchange empties Action before running it. That keeps it to a single run however often
    // the statement starts again, and lets the test tell from an empty Action that the write
    // really took place.
    if (start->Action && QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(Statement))).contains(start->Sql))
        std::exchange(start->Action, nullptr)();
    return 0;
}

qint64 Count(TSQLiteConnection &Connection, const QString &Sql)
{
    return Connection.ExecScalar(Sql).toLongLong();
}

// krv_row(ID): ID, except that the row whose ID is FailingRow fails once, as a read of a
// damaged or vanished file would.
qint64 FailingRow = 0;

// The marker is cleared before the error is reported, so the same row reads normally when the data
// set tries again. With FailingRow at 0 nothing fails, because the rows tested have IDs from 1 up.
void FailOnce(sqlite3_context *Context, int, sqlite3_value **Arguments)
{
    const qint64 id = sqlite3_value_int64(Arguments[0]);
    if (id == FailingRow) {
        FailingRow = 0;
        sqlite3_result_error_code(Context, SQLITE_IOERR);
        return;
    }
    sqlite3_result_int64(Context, id);
}

// The left join keeps releases that have no thumbnail. TP.ID is selected beside the picture
// because the blob is later fetched from ThumbPictures by that ID. There is no ORDER BY, so a test
// can append its own.
const QString ReleasesSql = QStringLiteral(
    "SELECT R.*, R.Artist || ' - ' || R.ReleaseName as Release, TP.Picture as ThumbPicture, TP.ID as ThumbPicId\n"
    "FROM Releases R LEFT JOIN ThumbPictures TP ON (TP.ReleaseId = R.ID)");

} // namespace

// Each test gets a new collection file with two connections on it. FOther creates and fills the
// file and plays the other program, while FConnection carries the data sets under test. Reading a
// result back through FOther shows that it was committed, since changes still open on FConnection
// are not visible there.
class TestDataSet : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    // The path of the current test's file. The texts of read errors quote it, so failedReadsSaySo
    // builds its expected message from it.
    QString FFile;
    TSQLiteConnection FConnection; // the program's connection
    TSQLiteConnection FOther;      // a second connection that sees only what is stored

    // The releases in ID order, read through the test's connection.
    void OpenReleasesById(TDataSet &DataSet)
    {
        // The data set keeps working through this connection after the call, so it has to be
        // closed or gone before cleanup closes the connection. The tests see to that by using
        // local data sets.
        DataSet.SetConnection(&FConnection);
        DataSet.SetSQL(ReleasesSql + QStringLiteral(" ORDER BY R.ID"));
        DataSet.Open();
    }

    // Fills a new file with predictable rows: row i has "No" i, title "Title i", artist i % 7 and
    // year 1960 + i % 50. Row 10, for example, is "Artist 3" of 1970. Tests also count on the IDs
    // running from 1 to Count, so call it before anything else adds releases.
    void AddReleases(int Count, bool WithThumbs)
    {
        // One transaction around the whole loop spares a commit to disk for each row, which
        // matters with 1000 rows.
        FOther.StartTransaction();
        TSQLiteStatement release(FOther, QStringLiteral(
            "INSERT INTO Releases (Artist, ReleaseName, ReleaseYear, \"No\") VALUES (:Artist, :Name, :Year, :No)"));
        TSQLiteStatement thumb(FOther, QStringLiteral("INSERT INTO ThumbPictures (ReleaseId, Picture) VALUES (?, ?)"));
        for (int i = 1; i <= Count; ++i) {
            release.Bind({{QStringLiteral("Artist"), QStringLiteral("Artist %1").arg(i % 7)},
                          {QStringLiteral("Name"), QStringLiteral("Title %1").arg(i)},
                          {QStringLiteral("Year"), 1960 + i % 50},
                          {QStringLiteral("No"), i}});
            release.Execute();
            if (WithThumbs) {
                // Must be read before the thumbnail's own insert runs, which would replace it with
                // the thumbnail's row ID. Bind by position counts from 0 here.
                thumb.Bind(0, FOther.LastInsertRowId());
                // Each picture is one repeated byte, i % 250, so a test can tell from the content
                // which release a blob belongs to.
                thumb.Bind(1, QByteArray(2000, char(i % 250)));
                thumb.Execute();
            }
        }
        FOther.Commit();
    }

private slots:
    void init()
    {
        QVERIFY(FDir.isValid());
        FFile = FDir.filePath(QStringLiteral("c%1.db").arg(QDateTime::currentMSecsSinceEpoch()));
        // The order matters: FOther creates the file and puts the schema in, and only then can
        // FConnection open it as an existing one.
        FOther.Open(FFile, TOpenMode::Create);
        const QString script = SchemaScript();
        QVERIFY(!script.isEmpty());
        FOther.ExecSQL(script);
        FConnection.Open(FFile, TOpenMode::Existing);
    }

    void cleanup()
    {
        // Runs after the test function has returned, so its local data sets and statements are
        // already destroyed when the connections they used are closed.
        FConnection.Close();
        FOther.Close();
    }

    void fieldTypesFromDeclaredTypes_data()
    {
        QTest::addColumn<QString>("declType");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::newRow("integer") << "integer" << int(ftInteger) << 0;
        QTest::newRow("nvarchar") << "nvarchar(200)" << int(ftWideString) << 200;
        QTest::newRow("varchar") << "varchar(2)" << int(ftWideString) << 2;
        QTest::newRow("bool") << "bool" << int(ftBoolean) << 0;
        QTest::newRow("date") << "date" << int(ftDate) << 0;
        QTest::newRow("real") << "real" << int(ftFloat) << 0;
        QTest::newRow("text") << "text" << int(ftWideMemo) << 0;
        QTest::newRow("blob") << "blob" << int(ftBlob) << 0;
        // SQLite reports no declared type for an expression, which arrives here as an empty text.
        QTest::newRow("expression") << "" << int(ftUnknown) << 0;
    }
    void fieldTypesFromDeclaredTypes()
    {
        QFETCH(QString, declType);
        QFETCH(int, type);
        QFETCH(int, size);
        // Starts at a value no row expects, so a call that left the size unset would fail even
        // where 0 is right.
        int actualSize = -1;
        QCOMPARE(int(FieldTypeFromDeclType(declType, actualSize)), type);
        QCOMPARE(actualSize, size);
    }

    void fieldsAndFlagsFromTheResult()
    {
        TDataSet ds(QStringLiteral("qReleases"));
        ds.SetConnection(&FConnection);
        ds.SetSQL(ReleasesSql);
        // The label is given while the data set is still closed and has no result to take fields
        // from. Opening must merge this definition with the column found, not replace it.
        ds.FieldDef(QStringLiteral("Artist")).SetDisplayLabel(QStringLiteral("Performer")); // before opening
        ds.Open();
        QCOMPARE(ds.KeyField()->FieldName(), QStringLiteral("ID"));
        QCOMPARE(ds.FieldByName(QStringLiteral("Artist"))->DisplayLabel(), QStringLiteral("Performer"));
        QCOMPARE(ds.FieldByName(QStringLiteral("Label"))->DisplayLabel(), QStringLiteral("Label"));
        QCOMPARE(int(ds.FieldByName(QStringLiteral("ReleaseName"))->DataType()), int(ftWideString));
        QCOMPARE(ds.FieldByName(QStringLiteral("ReleaseName"))->Size(), 500);
        QCOMPARE(int(ds.FieldByName(QStringLiteral("IsLive"))->DataType()), int(ftBoolean));
        QCOMPARE(int(ds.FieldByName(QStringLiteral("ReleaseDate"))->DataType()), int(ftDate));
        QVERIFY(ds.FieldByName(QStringLiteral("ReleaseName"))->Required());
        QVERIFY(!ds.FieldByName(QStringLiteral("Artist"))->Required());
        // Release is an expression; the other two are plain columns, but of the joined table and
        // not of Releases. A post writes to Releases, so all three have to count as computed and
        // read-only.
        for (const char *computed : {"Release", "ThumbPicture", "ThumbPicId"}) {
            const TField *field = ds.FieldByName(QLatin1String(computed));
            QVERIFY2(field->Computed() && field->ReadOnly(), computed);
        }
        // Labels are matched with their letter case. An unknown name is answered in two ways: the
        // Find method returns null, FieldByName throws.
        QVERIFY(ds.FindFieldByDisplayLabel(QStringLiteral("Performer")));
        QVERIFY(!ds.FindFieldByDisplayLabel(QStringLiteral("performer")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.FieldByName(QStringLiteral("Nope")));
    }

    void rowsAreFetchedOnDemand()
    {
        AddReleases(1000, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases ORDER BY ID"));
        ds.SetRowsetSize(100);
        ds.Open();
        // Opening reads one rowset and stops, so RowCount tells the rows held so far and not the
        // size of the result.
        QCOMPARE(ds.RowCount(), 100);
        QVERIFY(!ds.AllFetched());
        int walked = 0;
        // Next has to fetch further rowsets when it runs off the rows held. As "No" equals the
        // row's number, comparing it with the counter catches a row skipped or repeated at a
        // rowset's edge.
        for (ds.First(); !ds.Eof(); ds.Next())
            QCOMPARE(ds.FieldByName(QStringLiteral("No"))->AsInteger(), ++walked);
        QCOMPARE(walked, 1000);
        QVERIFY(ds.AllFetched());
        QCOMPARE(ds.RecordCount(), 1000);
    }

    // A read that fails on its way leaves the rows as far as they were read: the next read
    // goes on from there, so every row shows exactly once.
    void failedReadsNeitherDuplicateNorDrop()
    {
        AddReleases(1000, false);
        // The function exists only on this connection, and it has to be registered before the data
        // set is opened, because SQLite resolves function names when it prepares the statement.
        sqlite3_create_function(FConnection.Handle(), "krv_row", 1, SQLITE_UTF8, nullptr, FailOnce, nullptr, nullptr);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT ID, \"No\", krv_row(ID) AS Checked FROM Releases ORDER BY ID"));
        ds.Open();
        // No rowset size is set here, so this is the default one.
        QCOMPARE(ds.RowCount(), 256);

        // The second batch starts at row 257 and fails at 300. The 43 rows read before the error
        // are kept: 256 + 43 = 299.
        FailingRow = 300;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.FetchMore(256));
        QCOMPARE(ds.RowCount(), 299);
        QVERIFY(!ds.AllFetched());

        // Rows count from 0, so this is the row with ID 121. It lies beyond the point where the
        // refresh is going to fail.
        QVERIFY(ds.GotoRow(120));
        // A refresh reads from the top again and fails at row 50. The rows held must not be cut to
        // the 49 read anew: the old 299 and the current row stay.
        FailingRow = 50;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Refresh());
        QCOMPARE(ds.RowCount(), 299);
        QCOMPARE(ds.RecNo(), 120);
        QVERIFY(!ds.AllFetched());

        // RecordCount reads on to the end to be able to answer. FailingRow has cleared itself by
        // now, so the rest comes through.
        QCOMPARE(ds.RecordCount(), 1000);
        // Equal keys fall together in the set, so 1000 keys from 1000 rows means that none was
        // read twice and none is missing.
        QSet<qint64> keys;
        for (int row = 0; row < ds.RowCount(); ++row)
            keys.insert(ds.RowKey(row).value_or(0));
        QCOMPARE(keys.size(), 1000);
    }

    // Another program deletes, inserts and changes rows while the data set's statement is
    // dropped, before and after the point reached: read on to the end, the data set holds
    // every stored row exactly once (a row read before another program deleted it may stay
    // until a refresh), with and without a filter, and keeps its current row: by key, or
    // without one by its place, the rows held being read again. The same when the program's
    // own connection writes (the file's version then stays as it was), and when another
    // program commits just as the statement run again begins, before it opens its read (with
    // a rollback journal and with a write-ahead log).
    void readingOnHoldsEveryStoredRowOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<int>("writer");
        QTest::addColumn<bool>("wal");
        // Point reached: row 150 of the rows shown, IDs 1 to 1000 but 3, "No" equal to ID.
        const std::vector<std::pair<const char *, const char *>> changes = {
            {"delete before", "DELETE FROM Releases WHERE ID IN (5, 8)"},
            {"delete before and after", "DELETE FROM Releases WHERE ID IN (5, 6, 700)"},
            {"insert before", "INSERT INTO Releases (ID, ReleaseName, \"No\") VALUES (3, 'back', 1003)"},
            {"insert before and after", "INSERT INTO Releases (ID, ReleaseName, \"No\") VALUES "
                                        "(3, 'back', 1003), (2000, 'last', 2000)"},
            {"delete and insert before, insert after",
             "DELETE FROM Releases WHERE ID IN (5, 7); INSERT INTO Releases (ID, ReleaseName, \"No\") "
             "VALUES (3, 'back', 1003), (2000, 'last', 2000)"},
            {"filtered-out row before now passes", "UPDATE Releases SET \"No\" = 1001 WHERE ID = 9"},
        };
        // Two by two by six combinations less one, which makes 23 rows. The one left out is the
        // last change for a keyed data set without a filter. Comparing the SQL as pointers is
        // enough, since both come from the same table entry. With the filter, ID 9 is hidden at
        // first (9 % 3 is 0) and passes once "No" is 1001, so it has to turn up although it lies
        // before the point reached.
        for (const bool keyed : {true, false})
            for (const bool filtered : {false, true})
                for (const auto &[name, sql] : changes)
                    // by key, a row read before it changed is not read again (until a refresh)
                    if (filtered || !keyed || sql != changes.back().second)
                            QTest::addRow("%s, %s, %s", name, filtered ? "filtered" : "plain", keyed ? "keyed" : "no key")
                            << QString::fromLatin1(sql) << filtered << keyed << int(OtherWhileDropped) << false;
        // Dropping the statement alone must not disturb the reading either; an empty change runs
        // no writer at all.
        QTest::newRow("nothing changed") << QString() << true << true << int(OtherWhileDropped) << false;

        // A delete and an insert before the point reached. Both shift the rows that follow, so
        // going on by a mere count of rows would skip or repeat some.
        const auto beforeChanges = {changes[0], changes[2]};
        for (const auto &[name, sql] : beforeChanges)
            QTest::addRow("%s by this connection", name) << QString::fromLatin1(sql) << false << true
                                                         << int(OwnWhileDropped) << false;
        // In these rows the file changes after the statement was started and before it reads. A
        // check of the file made ahead of the start could not notice it.
        for (const bool wal : {false, true})
            for (const auto &[name, sql] : beforeChanges)
                QTest::addRow("%s as the read starts, %s", name, wal ? "write-ahead log" : "rollback journal")
                    << QString::fromLatin1(sql) << false << true << int(OtherAsReadStarts) << wal;
        // fewer rows stored than the statement had stepped past
        QTest::newRow("most deleted as the read starts, rollback journal")
            << QStringLiteral("DELETE FROM Releases WHERE ID <= 900") << false << true << int(OtherAsReadStarts) << false;
        // With no key to recognise rows by, the data set has only its place to go by, and the row
        // that came in at ID 3 moves every later row on by one.
        QTest::newRow("insert before as the read starts, no key, write-ahead log")
            << QString::fromLatin1(changes[2].second) << false << false << int(OtherAsReadStarts) << true;
    }

    void readingOnHoldsEveryStoredRowOnce()
    {
        QFETCH(QString, change);
        QFETCH(bool, filtered);
        QFETCH(bool, keyed);
        QFETCH(int, writer);
        QFETCH(bool, wal);
        // The journal mode is stored in the file, so setting it through FOther holds for
        // FConnection as well.
        if (wal)
            FOther.ExecSQL(QStringLiteral("PRAGMA journal_mode = WAL"));
        AddReleases(1000, false);
        // Makes room for the changes that put a row back at ID 3, which lies before the point
        // reached.
        FOther.ExecSQL(QStringLiteral("DELETE FROM Releases WHERE ID = 3"));
        // Without the key, rows are told apart by their catalogue number.
        const QString identity = keyed ? QStringLiteral("ID") : QStringLiteral("No");
        TDataSet ds;
        ds.SetConnection(&FConnection);
        // Leaving ID out of the columns is what deprives the data set of its key, as the check of
        // KeyField after opening confirms.
        ds.SetSQL(keyed ? QStringLiteral("SELECT * FROM Releases")
                        : QStringLiteral("SELECT \"No\", ReleaseName FROM Releases"));
        ds.SetRowsetSize(100);
        // The inserted rows pass this filter, as 1003 % 3 is 1 and 2000 % 3 is 2, so they must
        // show up in the filtered runs too.
        if (filtered)
            ds.SetFilter([](const TRowView &Row) { return Row.Value(QStringLiteral("No")).toLongLong() % 3 != 0; });
        ds.Open();
        QCOMPARE(ds.KeyField() != nullptr, keyed);
        // Beyond the first rowset of 100, so more has been fetched and the end is still far off.
        // Without a filter this is ID 152, as counting starts at 0 and ID 3 is gone; with it, ID
        // 226.
        QVERIFY(ds.GotoRow(150));
        const qint64 current = ds.FieldByName(identity)->AsLargeInt();
        // Reads each held row by its index, which leaves the current row where it is.
        const auto held = [&] {
            QList<qint64> ids;
            for (int row = 0; row < ds.RowCount(); ++row)
                ids.append(ds.RowValue(row, ds.FieldByName(identity)->Index()).toLongLong());
            return ids;
        };
        // Taken before the change, to know afterwards which deleted rows the data set may still
        // rightly show.
        const QList<qint64> heldBefore = held();

        // Without its statement the data set has to run the query again to read on. An open read
        // would also keep FOther from committing under a rollback journal.
        FConnection.ReleaseClientStatements();
        TStatementStart readStart{ds.SQL(), nullptr};
        // In this case the write is only prepared here. FetchAll starts the statement again, and
        // the trace callback then runs the write through FOther at that moment.
        if (writer == OtherAsReadStarts) {
            readStart.Action = [&] { FOther.ExecSQL(change); };
            sqlite3_trace_v2(FConnection.Handle(), SQLITE_TRACE_STMT, RunAtStatementStart, &readStart);
        } else if (!change.isEmpty()) {
            (writer == OwnWhileDropped ? FConnection : FOther).ExecSQL(change);
        }
        // QCOMPARE leaves the function when it fails, so the trace is removed by a guard. The
        // callback points at the local readStart, while the connection lives on. The guard is
        // declared after readStart and so runs before that is destroyed.
        const auto untrace = qScopeGuard([&] { sqlite3_trace_v2(FConnection.Handle(), 0, nullptr, nullptr); });
        ds.FetchAll();
        // Still set, Action would mean that the statement never started as expected and that the
        // checks below prove nothing about that moment.
        QVERIFY(!readStart.Action);

        const QList<qint64> heldAfter = held();
        const QSet<qint64> heldSet(heldAfter.begin(), heldAfter.end());
        // The set drops repeated values, so a difference in size means that some row is held
        // twice.
        QCOMPARE(heldSet.size(), heldAfter.size());
        // The same condition as the data set's filter, written in SQL, gives the rows that ought
        // to be held.
        TSQLiteStatement stored(FOther, QStringLiteral("SELECT \"%1\" FROM Releases%2")
                                            .arg(identity, filtered ? QStringLiteral(" WHERE \"No\" % 3 <> 0") : QString()));
        // The numbers are collected instead of counted, so that a failing comparison can print
        // which rows are concerned.
        QList<qint64> missing;
        QSet<qint64> storedSet;
        while (stored.Step()) {
            storedSet.insert(stored.Int64(0));
            if (!heldSet.contains(stored.Int64(0)))
                missing.append(stored.Int64(0));
        }
        QCOMPARE(missing, QList<qint64>());
        // A row that is held but not stored is accepted only if it was read before the change.
        // Anything else would have come from nowhere.
        QList<qint64> notStored;
        for (const qint64 id : heldAfter)
            if (!storedSet.contains(id) && !heldBefore.contains(id))
                notStored.append(id);
        QCOMPARE(notStored, QList<qint64>());
        // The place stays the same in both cases. The record has to be the same only with a key:
        // without one the rows are read again, and after a delete or insert further up another
        // record may stand at row 150.
        QCOMPARE(ds.RecNo(), 150);
        if (keyed)
            QCOMPARE(ds.FieldByName(identity)->AsLargeInt(), current);
    }

    // A read that fails says so; the texts of failed changes speak of a change not saved.
    void failedReadsSaySo()
    {
        AddReleases(3, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases"));
        ds.Open();
        QCOMPARE(ds.RecordCount(), 3);
        // A short wait, so that each of the reads below gives up quickly on the locked file.
        FConnection.SetBusyTimeout(20);
        // An exclusive transaction keeps other connections from reading too under a rollback
        // journal; an immediate one would stop only writers.
        FOther.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
        const QString expected = QStringLiteral("The collection \"%1\" could not be read: ").arg(FFile);
        // Three ways into the file: reading an open data set again, a single query on the
        // connection, and opening a data set. They must all fail with the same opening words,
        // which name the file.
        const std::vector<std::pair<const char *, std::function<void()>>> reads = {
            {"refresh", [&] { ds.Refresh(); }},
            {"query", [&] { FConnection.ExecScalar(QStringLiteral("SELECT count(*) FROM Genres")); }},
            {"opening", [&] {
                 TDataSet genres;
                 genres.SetConnection(&FConnection);
                 genres.SetSQL(QStringLiteral("SELECT * FROM Genres"));
                 genres.Open();
             }}};
        for (const auto &[name, read] : reads) {
            try {
                read();
                QFAIL(name);
            } catch (const EDatabaseError &Error) {
                QVERIFY2(Error.Message().startsWith(expected), qPrintable(Error.Message()));
            }
        }
        FOther.ExecSQL(QStringLiteral("ROLLBACK"));
        // The failed refresh has not taken away the rows already held.
        QCOMPARE(ds.RowCount(), 3);
    }

    void wholeNumbersOutsideTheFieldsRangeAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        // The limits of a signed 32-bit number are still accepted, and the rows for one below the
        // smallest and for 3000000000 are refused.
        QTest::newRow("largest") << "No" << QVariant("2147483647") << true;
        QTest::newRow("smallest") << "Quantity" << QVariant(qlonglong(-2147483648LL)) << true;
        QTest::newRow("typed beyond") << "No" << QVariant("3000000000") << false;
        // Cut to 32 bits this number would become 1, a plausible quantity, so the check has to
        // come before any narrowing.
        QTest::newRow("2^32 + 1") << "Quantity" << QVariant("4294967297") << false;
        QTest::newRow("below") << "Quantity" << QVariant(qlonglong(-2147483649LL)) << false;
        QTest::newRow("float beyond") << "No" << QVariant(3e9) << false;
        // Too large even for a 64-bit conversion, so it must be refused and not taken as the 0
        // that a failed conversion yields.
        QTest::newRow("beyond 64 bits") << "No" << QVariant("99999999999999999999") << false;
    }
    void wholeNumbersOutsideTheFieldsRangeAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        AddReleases(1, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases"));
        ds.Open();
        ds.Edit();
        TField &target = *ds.FieldByName(field);
        const QVariant before = target.Value();
        // Both outcomes are checked: a value that should be refused fails the test if SetValue
        // returns, and a good one fails it if SetValue throws.
        try {
            target.SetValue(value);
            QVERIFY2(accepted, "an out-of-range number was taken");
        } catch (const EDatabaseError &Error) {
            QVERIFY2(!accepted, qPrintable(Error.Message()));
            // The message has to name the field and the upper limit, so that the user can tell
            // which entry is wrong.
            QVERIFY2(Error.Message().contains(field) && Error.Message().contains(QLatin1String("2147483647")),
                     qPrintable(Error.Message()));
            QCOMPARE(target.Value(), before);
        }
        // After a refusal the data set is still being edited, and posting it must store the old
        // number.
        ds.Post();
        const QVariant stored = FOther.ExecScalar(QStringLiteral("SELECT \"%1\" FROM Releases").arg(field));
        QCOMPARE(stored.toLongLong(), accepted ? value.toLongLong() : before.toLongLong());
    }

    // Numbers another program stored beyond a 32-bit field's range read as stored.
    void storedNumbersBeyondTheRangeReadAsStored()
    {
        FOther.ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName, \"No\", Quantity) "
                                      "VALUES ('big', 3000000000, -4294967297)"));
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases"));
        ds.Open();
        TField &no = *ds.FieldByName(QStringLiteral("No"));
        QCOMPARE(no.Value(), QVariant(qlonglong(3000000000LL)));
        QCOMPARE(no.AsString(), QStringLiteral("3000000000"));
        // Cut to its low 32 bits this number would read as -1. AsLargeInt gives it whole, whereas
        // AsInteger throws for a number it cannot hold.
        QCOMPARE(ds.FieldByName(QStringLiteral("Quantity"))->AsLargeInt(), -4294967297LL);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, no.AsInteger());

        // Changing another field must neither trip over the large number nor rewrite it.
        ds.Edit();
        ds.FieldByName(QStringLiteral("Artist"))->SetValue(QStringLiteral("changed"));
        ds.Post();
        QCOMPARE(FOther.ExecScalar(QStringLiteral("SELECT \"No\" FROM Releases")).toLongLong(), 3000000000LL);
    }

    void blobsAreReadByKeyWhenAskedFor()
    {
        AddReleases(50, true);
        QStringList trace;
        // From here on every statement started on this connection is logged, those of opening and
        // fetching included.
        sqlite3_trace_v2(FConnection.Handle(), SQLITE_TRACE_STMT, TraceStatement, &trace);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(ReleasesSql);
        ds.Open();
        ds.FetchAll();
        // The query as given reads the pictures along with the rows. A logged statement may hold
        // that text only when it begins with a column list of its own, starting at "ID".
        for (const QString &sql : trace)
            QVERIFY2(!sql.contains(QLatin1String("TP.Picture as")) || sql.startsWith(QLatin1String("SELECT \"ID\"")),
                     qPrintable(sql));
        const int readsBefore = int(trace.size());
        // Row 9 is the tenth release, whose picture is made of the byte 10.
        QVERIFY(ds.GotoRow(9));
        QCOMPARE(ds.FieldByName(QStringLiteral("ThumbPicture"))->AsBytes(), QByteArray(2000, char(10)));
        // Asking for the blob costs exactly one more statement, which looks the picture up in its
        // own table by its own ID.
        QCOMPARE(trace.size(), readsBefore + 1);
        QVERIFY(trace.last().contains(QLatin1String("FROM \"ThumbPictures\" WHERE \"ID\" = ")));
        // The log is a local variable, so the trace must end before the function does.
        sqlite3_trace_v2(FConnection.Handle(), 0, nullptr, nullptr);
    }

    void postInsertEditCancelDelete()
    {
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(ReleasesSql);
        ds.Open();
        QVERIFY(ds.IsEmpty());
        ds.Append();
        QCOMPARE(ds.State(), dsInsert);
        ds.FieldByName(QStringLiteral("Artist"))->SetValue(QStringLiteral("Nina"));
        ds.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("Blue"));
        ds.FieldByName(QStringLiteral("IsLive"))->SetAsBoolean(true);
        ds.FieldByName(QStringLiteral("ReleaseDate"))->SetAsDate(QDate(1999, 1, 1));
        ds.Post();
        QCOMPARE(ds.State(), dsBrowse);
        // The key was assigned by the database during the post and must be in the field without a
        // refresh.
        const qint64 id = ds.KeyField()->AsLargeInt();
        QVERIFY(id > 0);
        // A column computed by the query, which the data set cannot derive from the values set. It
        // shows the new texts only because the row is read again after the post.
        QCOMPARE(ds.FieldByName(QStringLiteral("Release"))->AsString(), QStringLiteral("Nina - Blue"));
        QCOMPARE(FOther.ExecScalar(QStringLiteral("SELECT ReleaseName FROM Releases WHERE ID = %1").arg(id)).toString(),
                 QStringLiteral("Blue"));
        QCOMPARE(ds.FieldByName(QStringLiteral("ReleaseDate"))->AsDate(), QDate(1999, 1, 1));
        QVERIFY(ds.FieldByName(QStringLiteral("IsLive"))->AsBoolean());

        ds.Edit();
        ds.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("Green"));
        QVERIFY(ds.Modified());
        ds.Cancel();
        QCOMPARE(ds.FieldByName(QStringLiteral("ReleaseName"))->AsString(), QStringLiteral("Blue"));

        ds.Edit();
        ds.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("Red"));
        // There is no other row to move to, yet the call still posts the pending edit first.
        ds.Next(); // moving posts
        QCOMPARE(ds.State(), dsBrowse);
        QCOMPARE(FOther.ExecScalar(QStringLiteral("SELECT ReleaseName FROM Releases WHERE ID = %1").arg(id)).toString(),
                 QStringLiteral("Red"));

        // Cancelling an insert takes the new row out again and goes back to the row that was
        // current before.
        ds.Insert();
        ds.Cancel();
        QCOMPARE(ds.RowCount(), 1);
        QCOMPARE(ds.KeyField()->AsLargeInt(), id);

        ds.Delete();
        QVERIFY(ds.IsEmpty());
        QCOMPARE(Count(FOther, QStringLiteral("SELECT count(*) FROM Releases")), 0);
    }

    // Deleting by keys tells the model once per run of adjacent rows, keeps the current row
    // or moves to its next remaining neighbour, and leaves a row being inserted as it is.
    void deleteKeysByRuns_data()
    {
        QTest::addColumn<QList<qint64>>("keys");
        QTest::addColumn<int>("currentKey");
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("currentAfter"); // key; 0: none
        // Adjacent keys make one run: 2 and 3, then 7, then 10, which is three removals.
        QTest::newRow("current kept") << QList<qint64>{2, 3, 7, 10} << 5 << false << 3 << 5;
        // Row 5 goes along with 4 and 6, so the next row left is 7.
        QTest::newRow("current dropped") << QList<qint64>{4, 5, 6, 9} << 5 << false << 2 << 7;
        // Nothing is left after row 9, so the current row falls back to the nearest one before the
        // gap, 7.
        QTest::newRow("current and all after dropped") << QList<qint64>{8, 9, 10} << 9 << false << 1 << 7;
        QTest::newRow("every row") << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 1 << false << 1 << 0;
        // Rows 1 and 2 are one run and 9 another. No current key is checked here, because the row
        // being inserted has none.
        QTest::newRow("a row being inserted") << QList<qint64>{1, 2, 9} << 5 << true << 2 << 0;
    }
    void deleteKeysByRuns()
    {
        QFETCH(QList<qint64>, keys);
        QFETCH(int, currentKey);
        QFETCH(bool, inserting);
        QFETCH(int, runs);
        QFETCH(int, currentAfter);
        AddReleases(10, false);
        TDataSet ds;
        OpenReleasesById(ds);
        TDataSetModel model(&ds);
        QVERIFY(ds.LocateKey(currentKey));
        if (inserting) {
            ds.Insert();
            ds.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("New"));
        }
        // Set up after the insert has begun, right before the one call whose removals are to be
        // counted.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        ds.DeleteKeys(std::vector<qint64>(keys.begin(), keys.end()));
        QCOMPARE(removed.size(), runs);
        QCOMPARE(Count(FOther, QStringLiteral("SELECT count(*) FROM Releases")), 10 - keys.size());
        // The row being inserted is held but not stored, so it counts here and not in the table.
        QCOMPARE(ds.RowCount(), 10 - keys.size() + (inserting ? 1 : 0));
        for (int row = 0; row < ds.RowCount(); ++row) {
            const std::optional<qint64> key = ds.RowKey(row);
            // The row being inserted has no key yet, which is why an empty key is accepted.
            QVERIFY(!key || !keys.contains(*key));
        }
        if (inserting) {
            QCOMPARE(ds.State(), dsInsert);
            QCOMPARE(ds.FieldByName(QStringLiteral("ReleaseName"))->AsString(), QStringLiteral("New"));
            // Once the insert is cancelled, only rows that are stored remain.
            ds.Cancel();
            QCOMPARE(ds.RowCount(), 10 - keys.size());
        } else if (currentAfter == 0) {
            QCOMPARE(ds.RecNo(), -1);
        } else {
            QCOMPARE(ds.KeyField()->AsLargeInt(), currentAfter);
        }
    }

    // Rows deleted in many runs, or in one run when one reset is asked for, are told in one
    // reset, not a removal per run; the current row still goes to its next remaining neighbour.
    void deleteKeysResetsOnce_data()
    {
        QTest::addColumn<int>("step"); // keys 2, 2 + step, ... up to 300
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("askReset");
        // Keys 2, 4 and so on up to 300 have no neighbours among them, which would mean 150
        // separate removals.
        QTest::newRow("many runs") << 2 << 150 << false;
        // Keys 2 to 151 are a single run, which would be told as one removal if no reset were
        // asked for.
        QTest::newRow("one run, one reset asked for") << 1 << 150 << true;
    }
    void deleteKeysResetsOnce()
    {
        QFETCH(int, step);
        QFETCH(int, count);
        QFETCH(bool, askReset);
        AddReleases(300, false);
        TDataSet ds;
        OpenReleasesById(ds);
        // The 300 rows are more than the default rowset of 256. Without this, the count the model
        // gives at the end would not cover them all.
        ds.FetchAll();
        TDataSetModel model(&ds);
        QVERIFY(ds.LocateKey(2));
        std::vector<qint64> keys;
        for (qint64 key = 2; int(keys.size()) < count; key += step)
            keys.push_back(key);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        ds.DeleteKeys(keys, askReset ? TRemovalNotice::OneReset : TRemovalNotice::PerRun);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(Count(FOther, QStringLiteral("SELECT count(*) FROM Releases")), 300 - count);
        QCOMPARE(model.rowCount(), 300 - count);
        // The keys expected to remain are worked out apart from the data set, in ID order, so each
        // row can be compared by its place.
        const std::set<qint64> gone(keys.begin(), keys.end());
        std::vector<qint64> left;
        for (qint64 key = 1; key <= 300; ++key)
            if (!gone.count(key))
                left.push_back(key);
        for (int row = 0; row < ds.RowCount(); ++row)
            QCOMPARE(ds.RowKey(row), std::optional<qint64>(left[size_t(row)]));
        // Key 1 stays in both cases and is left[0]. The row after the dropped key 2 is 3 when
        // every second key goes and 152 when 2 to 151 go.
        QCOMPARE(ds.KeyField()->AsLargeInt(), left[1]); // the neighbour after key 2
    }

    // A view names the row it shows next: the data set moves there once, also past rows it
    // would have chosen itself, and views hearing of the reset, or of each run as it goes and
    // once it is gone (a sorting proxy tells its views while the rows are still there), find
    // it current already.
    void deleteKeysMovesOnceToTheSurvivor_data()
    {
        QTest::addColumn<bool>("askReset");
        QTest::newRow("a removal per run") << false;
        QTest::newRow("one reset") << true;
    }
    void deleteKeysMovesOnceToTheSurvivor()
    {
        QFETCH(bool, askReset);
        AddReleases(10, false);
        TDataSet ds;
        OpenReleasesById(ds);
        TDataSetModel model(&ds);
        QVERIFY(ds.LocateKey(5));
        // Stays 0 when no reset is heard, which is what the run with separate removals expects.
        qint64 currentAtReset = 0;
        connect(&model, &QAbstractItemModel::modelReset, this,
                [&] { currentAtReset = ds.RowKey(ds.RecNo()).value_or(-1); });
        QList<qint64> currentWhileTold;
        // Listens before and after each removal, since RecNo must point at the surviving row in
        // both moments although the row indexes shift in between.
        for (const auto signal : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsRemoved})
            connect(&model, signal, this, [&] { currentWhileTold << ds.RowKey(ds.RecNo()).value_or(-1); });
        QSignalSpy moves(&ds, &TDataSet::CurrentRowChanged);
        // Left to itself the data set would go from 5 to 6, the next row remaining. The last
        // argument sends it to 9 instead.
        ds.DeleteKeys({4, 5, 8}, askReset ? TRemovalNotice::OneReset : TRemovalNotice::PerRun, 9);
        QCOMPARE(ds.KeyField()->AsLargeInt(), 9);
        // The keys left are 1, 2, 3, 6, 7, 9 and 10, so 9 stands at index 5.
        QCOMPARE(ds.RecNo(), 5);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(currentAtReset, askReset ? 9 : 0);
        // The round brackets matter: they make a list of four nines, where braces would make a
        // list of 4 and 9.
        const QList<qint64> told = askReset ? QList<qint64>() : QList<qint64>(4, 9); // two runs, each twice
        QCOMPARE(currentWhileTold, told);
    }

    // A delete the database refuses drops the rows deleted before it and raises.
    // Whoever hears of a dropped current row finds the current row among the rows left.
    void droppedCurrentRowLeavesACurrentRowThatStays_data()
    {
        QTest::addColumn<int>("currentKey");
        QTest::addColumn<bool>("goneElsewhere"); // deleted by another program, then re-read
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("Delete, a middle row") << 2 << false << 3;
        QTest::newRow("Delete, the last row") << 3 << false << 2;
        QTest::newRow("re-read, the last row") << 3 << true << 2;
        QTest::newRow("re-read, a middle row") << 1 << true << 2;
    }
    void droppedCurrentRowLeavesACurrentRowThatStays()
    {
        QFETCH(int, currentKey);
        QFETCH(bool, goneElsewhere);
        QFETCH(int, currentAfter);
        AddReleases(3, false);
        TDataSet ds;
        OpenReleasesById(ds);
        TDataSetModel model(&ds);
        QVERIFY(ds.LocateKey(currentKey));
        QStringList heard;
        // Records what a listener sees during the signal itself; a check after the call could not
        // tell whether the row was already right at that time.
        connect(&model, &QAbstractItemModel::rowsRemoved, &ds, [&] {
            heard << (ds.RecNo() >= 0 && ds.RecNo() < ds.RowCount() ? ds.FieldByName(QStringLiteral("ID"))->AsString()
                                                                     : QStringLiteral("none"));
        });
        if (goneElsewhere) {
            // The data set does not learn of this delete by itself. It finds the row gone when
            // RefreshRecord reads it again, and drops it.
            FOther.ExecSQL(QStringLiteral("DELETE FROM Releases WHERE ID = %1").arg(currentKey));
            ds.RefreshRecord();
        } else {
            ds.Delete();
        }
        QCOMPARE(heard.size(), 1);
        QVERIFY2(heard.first() != QLatin1String("none"), "the current row was past the rows left");
        QCOMPARE(ds.RowCount(), 2);
        QCOMPARE(ds.RowKey(ds.RecNo()), std::optional<qint64>(currentAfter));
    }

    // Keys 2, 4 and 5 are deleted in turn and a trigger refuses 4. The delete of 2 stands, 5 is
    // not reached, and the rows held match the file: 1, 3, 4 and 5.
    void deleteKeysRefused()
    {
        AddReleases(5, false);
        // The trigger belongs to the file, so one created through FOther also stops the deletes of
        // FConnection.
        FOther.ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Releases WHEN OLD.ID = 4 "
                                      "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        TDataSet ds;
        OpenReleasesById(ds);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.DeleteKeys({2, 4, 5}));
        QCOMPARE(FOther.ExecScalar(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM Releases ORDER BY ID)")).toString(),
                 QStringLiteral("1,3,4,5"));
        QCOMPARE(ds.RowCount(), 4);
    }

    // After a rollback the fetched row is stale: re-reading it shows what is stored, and a
    // row that is gone is dropped.
    void refreshRecordAfterRollback()
    {
        AddReleases(3, false);
        TDataSet ds;
        OpenReleasesById(ds);
        ds.GotoRow(1);
        const qint64 second = ds.KeyField()->AsLargeInt();
        // The transaction is the caller's, so the post inside it must not commit and the rollback
        // can still take it back.
        FConnection.StartTransaction();
        ds.Edit();
        ds.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("rolled back"));
        ds.Post();
        FConnection.Rollback();
        ds.RefreshRecord();
        QCOMPARE(ds.FieldByName(QStringLiteral("ReleaseName"))->AsString(), QStringLiteral("Title 2"));
        QCOMPARE(ds.KeyField()->AsLargeInt(), second);

        FConnection.StartTransaction();
        ds.Append();
        ds.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("never stored"));
        ds.Post();
        FConnection.Rollback();
        // The rollback went through the connection, so the data set still holds the row that was
        // never stored until it reads that record again.
        QCOMPARE(ds.RowCount(), 4);
        ds.RefreshRecord();
        QCOMPARE(ds.RowCount(), 3);
        // The appended row was the last one, so the row before it becomes current.
        QCOMPARE(ds.FieldByName(QStringLiteral("ReleaseName"))->AsString(), QStringLiteral("Title 3"));
    }

    void storedSeedValuesRead()
    {
        // The values expected here come from the rows that the schema script puts into
        // DefaultValues, so a change of those defaults has to be made in both places.
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM DefaultValues"));
        ds.Open();
        QCOMPARE(ds.FieldByName(QStringLiteral("IsLive"))->Value(), QVariant(false));
        QCOMPARE(ds.FieldByName(QStringLiteral("Spars"))->AsString(), QStringLiteral("DDD"));
        QVERIFY(ds.FieldByName(QStringLiteral("Genre"))->IsNull());
        QCOMPARE(ds.FieldByName(QStringLiteral("Rating"))->Value(), QVariant(5));
    }

    // Day numbers stored as reals read as dates and times: the whole part counts days from
    // 30 Dec 1899 and the fraction is the time of day, before that day too; a number that is
    // no date reads back as stored.
    void dayNumbersReadAsDateTimes_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QVariant>("read");
        const auto at = [](int Year, int Month, int Day, int Hour) {
            return QVariant(QDateTime(QDate(Year, Month, Day), QTime(Hour, 0)));
        };
        QTest::newRow("base day") << 0.0 << at(1899, 12, 30, 0);
        // 45000 days after the base day is 15 March 2023, and the half day makes it noon.
        QTest::newRow("a later noon") << 45000.5 << at(2023, 3, 15, 12);
        // The whole part, -1, goes back one day, but the .25 still counts forward from midnight,
        // giving 6 o'clock. Adding -1.25 days would end at 18 o'clock on the 28th.
        QTest::newRow("before the base day") << -1.25 << at(1899, 12, 29, 6);
        // Three million days lead past the year 9999, so the number itself is expected back.
        QTest::newRow("beyond the calendar") << 3e6 << QVariant(3e6);
    }
    void dayNumbersReadAsDateTimes()
    {
        QFETCH(double, stored);
        QFETCH(QVariant, read);
        FOther.ExecSQL(QStringLiteral("CREATE TABLE Moments (ID integer PRIMARY KEY, At datetime)"));
        FOther.ExecSQL(QStringLiteral("INSERT INTO Moments (At) VALUES (:At)"), {{QStringLiteral("At"), stored}});
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Moments"));
        ds.Open();
        QCOMPARE(ds.FieldByName(QStringLiteral("At"))->Value(), read);
    }

    // Texts in a date column read as the day they name, with or without a time of day; a
    // text that names no day reads back as stored.
    void dateTextsReadAsDays_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("bare date") << "2024-02-29" << QVariant(QDate(2024, 2, 29));
        QTest::newRow("blanks around") << " 2024-02-29 " << QVariant(QDate(2024, 2, 29));
        // The time of day is dropped and does not push the date to the next day.
        QTest::newRow("with a time") << "2024-02-29T23:45:00" << QVariant(QDate(2024, 2, 29));
        // 2023 is no leap year. The text is kept as it is, neither lost nor moved to 1 March.
        QTest::newRow("no such day") << "2023-02-29" << QVariant(QStringLiteral("2023-02-29"));
        QTest::newRow("no date") << "yesterday" << QVariant(QStringLiteral("yesterday"));
    }
    void dateTextsReadAsDays()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, read);
        FOther.ExecSQL(QStringLiteral("CREATE TABLE Days (ID integer PRIMARY KEY, Day date)"));
        FOther.ExecSQL(QStringLiteral("INSERT INTO Days (Day) VALUES (:Day)"), {{QStringLiteral("Day"), stored}});
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Days"));
        ds.Open();
        QCOMPARE(ds.FieldByName(QStringLiteral("Day"))->Value(), read);
    }

    // Reading many rows, a text field's stored UTF-8 stands for its value; anything
    // RowValue has to convert, and the row being edited, is left to RowValue.
    void storedTextStandsForTheValue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("asStored");
        QTest::newRow("text") << "nvarchar(50)" << QVariant(QString::fromUtf8("Ab \xC3\xB6")) << true;
        // An empty text is present and zero bytes long, which has to stay distinct from NULL,
        // where there is no stored text at all.
        QTest::newRow("empty text") << "nvarchar(50)" << QVariant(QStringLiteral("")) << true;
        QTest::newRow("NULL") << "nvarchar(50)" << QVariant() << false;
        QTest::newRow("untyped text") << "" << QVariant(QStringLiteral("x")) << true;
        // A column without a type keeps a number as a number, so there is no text to hand out.
        QTest::newRow("untyped number") << "" << QVariant(5) << false;
        // The value of this field is a date, not the text, so the stored bytes cannot stand for
        // it.
        QTest::newRow("date text") << "date" << QVariant(QStringLiteral("2024-02-29")) << false;
        // SQLite keeps a text that is not a number as text even in an integer column, so the bytes
        // are there, but the field's type still calls for RowValue.
        QTest::newRow("number text") << "integer" << QVariant(QStringLiteral("12a")) << false;
    }
    void storedTextStandsForTheValue()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, stored);
        QFETCH(bool, asStored);
        FOther.ExecSQL(QStringLiteral("CREATE TABLE Texts (ID integer PRIMARY KEY, V %1)").arg(type));
        FOther.ExecSQL(QStringLiteral("INSERT INTO Texts (V) VALUES (:V)"), {{QStringLiteral("V"), stored}});
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Texts"));
        ds.Open();
        // Column 0 is the ID and column 1 is V.
        const std::optional<QByteArrayView> text = ds.RowStoredText(0, 1);
        QCOMPARE(text.has_value(), asStored);
        if (text)
            QCOMPARE(QString::fromUtf8(*text), ds.RowValue(0, 1).toString());
        // From here on the row's values may differ from the file, so not even an unchanged text is
        // given out as stored.
        ds.Edit();
        QVERIFY(!ds.RowStoredText(0, 1));
    }

    void parametersAndMasterDetail()
    {
        AddReleases(3, false);
        FOther.ExecSQL(QStringLiteral("INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) VALUES "
                                      "(1, 1, 'a1'), (1, 2, 'a2'), (2, 1, 'b1'), (3, 2, 'c2'), (3, 1, 'c1')"));
        TDataSet releases, tracks;
        releases.SetConnection(&FConnection);
        releases.SetSQL(QStringLiteral("SELECT * FROM Releases ORDER BY ID"));
        tracks.SetConnection(&FConnection);
        tracks.SetSQL(QStringLiteral("SELECT * FROM Tracks T WHERE T.ReleaseId = :ReleaseId ORDER BY TrackNo"));
        // The parameters are known as soon as the SQL is set, before anything is opened.
        QCOMPARE(tracks.ParamCount(), 1);
        QCOMPARE(tracks.ParamName(0), QStringLiteral("ReleaseId"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, tracks.SetParamValue(QStringLiteral("Other"), 1));

        tracks.SetParamValue(QStringLiteral("ReleaseId"), 3);
        tracks.Open();
        QCOMPARE(tracks.RowCount(), 2);
        // Inserted after c2, yet first by the query's order.
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("c1"));

        // From here on the master supplies the parameter. Opening the releases makes ID 1 current
        // and replaces the 3 that was set by hand.
        tracks.SetMasterSource(&releases, QStringLiteral("ID"), QStringLiteral("ReleaseId"));
        releases.Open();
        QCOMPARE(tracks.RowCount(), 2);
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("a1"));
        releases.Next();
        QCOMPARE(tracks.RowCount(), 1);
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("b1"));

        // While the master's controls are disabled the detail waits, also for a posted edit;
        // a posted new row's detail follows at once, since it is asked about by the new key.
        releases.DisableControls();
        releases.Next();
        releases.Edit();
        releases.FieldByName(QStringLiteral("Artist"))->SetValue(QStringLiteral("Edited"));
        releases.Post();
        // The master already stands on release 3 and has been posted, but its detail still shows
        // the track of release 2.
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("b1"));
        releases.EnableControls();
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("c1"));
        releases.DisableControls();
        releases.Append();
        releases.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("New"));
        releases.Post();
        QCOMPARE(tracks.ParamValue(QStringLiteral("ReleaseId")), releases.FieldByName(QStringLiteral("ID"))->Value());
        QVERIFY(tracks.IsEmpty());
        releases.EnableControls();
        releases.Prior();
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("c1"));

        // A new master row shows no details.
        releases.Append();
        // The new row has no ID yet; the tracks of the row left behind must not appear to belong
        // to it.
        QVERIFY(tracks.IsEmpty());
        releases.Cancel();
        QCOMPARE(tracks.RowCount(), 2);
    }

    // A move whose detail cannot follow (another program holds the file) leaves master, views
    // and detail on the row they were on; the next move once the file is free goes through.
    void failedMoveStaysOnTheRow()
    {
        AddReleases(3, false);
        FOther.ExecSQL(QStringLiteral("INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) VALUES "
                                      "(1, 1, 'a1'), (2, 1, 'b1'), (3, 1, 'c1')"));
        TDataSet releases, tracks;
        releases.SetConnection(&FConnection);
        releases.SetSQL(QStringLiteral("SELECT * FROM Releases ORDER BY ID"));
        tracks.SetConnection(&FConnection);
        tracks.SetSQL(QStringLiteral("SELECT * FROM Tracks T WHERE T.ReleaseId = :ReleaseId"));
        tracks.SetMasterSource(&releases, QStringLiteral("ID"), QStringLiteral("ReleaseId"));
        releases.Open();
        tracks.Open();
        const auto title = [&tracks] { return tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(); };
        QCOMPARE(title(), QStringLiteral("a1"));
        QSignalSpy rows(&releases, &TDataSet::CurrentRowChanged);
        // Together with the exclusive lock below, this makes the detail's query fail soon after
        // each move.
        FConnection.SetBusyTimeout(20);
        FOther.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
        // Each of these would lead away from row 0: to row 1, to row 2, and to key 3, which is row
        // 2 as well.
        const std::vector<std::pair<const char *, std::function<void()>>> moves = {
            {"next", [&] { releases.Next(); }},
            {"row", [&] { releases.GotoRow(2); }},
            {"locate", [&] { releases.LocateKey(3); }}};
        for (const auto &[name, move] : moves) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, move());
            QVERIFY2(releases.RecNo() == 0, name);
            // Views follow this signal, so the last one heard has to name row 0 again, whatever
            // was announced while the move was being tried.
            QCOMPARE(rows.last().value(0).toInt(), 0);
            QCOMPARE(tracks.ParamValue(QStringLiteral("ReleaseId")).toInt(), 1);
            QCOMPARE(title(), QStringLiteral("a1"));
        }
        FOther.ExecSQL(QStringLiteral("ROLLBACK"));
        releases.Next();
        QCOMPARE(title(), QStringLiteral("b1"));
    }

    void errorsLeaveStateAndFileUnchanged()
    {
        AddReleases(1, false);
        TDataSet tracks;
        tracks.SetConnection(&FConnection);
        tracks.SetSQL(QStringLiteral("SELECT * FROM Tracks"));
        tracks.Open();

        // A required field left empty: refused before anything is written.
        tracks.Append();
        tracks.FieldByName(QStringLiteral("TrackTitle"))->SetValue(QStringLiteral("x"));
        // The same new row goes through three refusals below and is finally stored. It can be
        // corrected and posted again only because each refusal leaves the insert open with its
        // values.
        try {
            tracks.Post();
            QFAIL("posted without ReleaseId");
        } catch (const EDatabaseError &Error) {
            QVERIFY2(Error.Message().contains(QLatin1String("ReleaseId")), qPrintable(Error.Message()));
        }
        QCOMPARE(tracks.State(), dsInsert);
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("x"));

        // A broken foreign key: refused by the database, nothing stored.
        tracks.FieldByName(QStringLiteral("ReleaseId"))->SetValue(999);
        // ReleaseId now has a value, so the check for empty fields lets it through and the
        // database itself refuses it: there is no release 999.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, tracks.Post());
        QCOMPARE(tracks.State(), dsInsert);
        QCOMPARE(Count(FOther, QStringLiteral("SELECT count(*) FROM Tracks")), 0);

        // A file another program holds locked.
        tracks.FieldByName(QStringLiteral("ReleaseId"))->SetValue(1);
        FConnection.SetBusyTimeout(20);
        // An immediate transaction takes the write lock but still lets others read, so it is the
        // post that meets the lock.
        FOther.ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            tracks.Post();
            QFAIL("posted into a locked file");
        } catch (const EDatabaseError &Error) {
            QVERIFY2(Error.Message().contains(QLatin1String("in use")), qPrintable(Error.Message()));
        }
        FOther.ExecSQL(QStringLiteral("ROLLBACK"));
        QCOMPARE(tracks.State(), dsInsert);

        tracks.Post();
        QCOMPARE(Count(FOther, QStringLiteral("SELECT count(*) FROM Tracks")), 1);
        QVERIFY(!tracks.KeyField()->IsNull());
    }

    void writesToAReadOnlyFileFailClearly()
    {
        TSQLiteConnection readOnly;
        readOnly.Open(FFile, TOpenMode::ReadOnly);
        QVERIFY(readOnly.ReadOnly());
        TDataSet genres;
        genres.SetConnection(&readOnly);
        genres.SetSQL(QStringLiteral("SELECT * FROM Genres"));
        genres.Open();
        // Reading and editing work as usual on this connection; only the post touches the file, so
        // that is where the error has to appear.
        genres.Edit();
        genres.FieldByName(QStringLiteral("Genre"))->SetValue(QStringLiteral("Changed"));
        try {
            genres.Post();
            QFAIL("posted through a read-only connection");
        } catch (const EDatabaseError &Error) {
            QVERIFY2(Error.Message().contains(QLatin1String("write-protected")), qPrintable(Error.Message()));
        }
        QCOMPARE(genres.State(), dsEdit);
        // The first genre of the schema script, unchanged in the file.
        QCOMPARE(FOther.ExecScalar(QStringLiteral("SELECT Genre FROM Genres WHERE ID = 1")).toString(),
                 QStringLiteral("A Cappella"));
    }

    void modelFollowsWithoutReset()
    {
        AddReleases(5, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        // The added rows have the years 1961 to 1965, so a row of 1900 written later must come in
        // at the top and not at the end.
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases ORDER BY ReleaseYear, ID"));
        ds.Open();
        TDataSetModel model(&ds);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.headerData(model.ColumnOf(QStringLiteral("Artist")), Qt::Horizontal).toString(),
                 QStringLiteral("Artist"));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        const int nameColumn = model.ColumnOf(QStringLiteral("ReleaseName"));
        // setData only edits the field in the data set. The row is stored by the post that
        // follows.
        QVERIFY(model.setData(model.index(2, nameColumn), QStringLiteral("Edited")));
        ds.Post();
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model.index(2, nameColumn).data().toString(), QStringLiteral("Edited"));

        ds.GotoRow(1);
        const qint64 second = ds.KeyField()->AsLargeInt();
        ds.Delete();
        QCOMPARE(removed.size(), 1);
        // Argument 1 of the signal is the first row removed; argument 0 is the parent index.
        QCOMPARE(removed.first().at(1).toInt(), 1);

        // Rows written by someone else come in by refresh as inserted and removed rows.
        FOther.ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName, ReleaseYear) VALUES ('Early', 1900)"));
        FOther.ExecSQL(QStringLiteral("DELETE FROM Releases WHERE ID = 5"));
        FOther.ExecSQL(QStringLiteral("UPDATE Releases SET Artist = 'Changed' WHERE ID = 1"));
        // Rows 1, 3, 4 and 5 are held at this point, so this makes ID 3 current. The refresh puts
        // a row above it, and only the key can find it again.
        ds.GotoRow(1);
        const qint64 current = ds.KeyField()->AsLargeInt();
        changed.clear();
        ds.Refresh();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        // One removal comes from the Delete above and one from the refresh, for ID 5.
        QCOMPARE(removed.size(), 2);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(ds.KeyField()->AsLargeInt(), current); // same row, by key
        QVERIFY(ds.KeyField()->AsLargeInt() != second);
        QCOMPARE(model.index(0, nameColumn).data().toString(), QStringLiteral("Early"));
        // ID 1 has moved to row 1, below the row that came in.
        QCOMPARE(model.index(1, model.ColumnOf(QStringLiteral("Artist"))).data().toString(), QStringLiteral("Changed"));
    }

    void modelFetchesMore()
    {
        AddReleases(300, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases"));
        ds.SetRowsetSize(64);
        ds.Open();
        TDataSetModel model(&ds);
        QCOMPARE(model.rowCount(), 64);
        QVERIFY(model.canFetchMore(QModelIndex()));
        // This is how a view loads while scrolling. canFetchMore has to turn false at the end, or
        // the loop would not stop.
        while (model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
        QCOMPARE(model.rowCount(), 300);
    }

    void filterAndLocate()
    {
        AddReleases(20, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases"));
        ds.Open();
        QVERIFY(ds.Locate(QStringLiteral("ReleaseName"), QStringLiteral("title 12"), true));
        QCOMPARE(ds.FieldByName(QStringLiteral("No"))->AsInteger(), 12);
        // Without the third argument the letter case counts, and the stored title begins with a
        // capital T.
        QVERIFY(!ds.Locate(QStringLiteral("ReleaseName"), QStringLiteral("title 12")));
        QVERIFY(ds.LocateKey(7));
        QCOMPARE(ds.RecNo(), 6);

        // Lets TextContains find "ARTIST 3" in "Artist 3".
        ds.SetFilterCaseInsensitive(true);
        ds.SetFilter([](const TRowView &Row) { return Row.TextContains(QStringLiteral("Artist"), QStringLiteral("ARTIST 3")); });
        // The artist's number is i % 7, so only rows 3, 10 and 17 of the 20 have a 3.
        QCOMPARE(ds.RecordCount(), 3); // 3, 10, 17
        ds.ClearFilter();
        QCOMPARE(ds.RecordCount(), 20);
    }

    void disabledControlsHoldBackNotices()
    {
        AddReleases(3, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases"));
        ds.Open();
        QSignalSpy scrolls(&ds, &TDataSet::CurrentRowChanged);
        QSignalSpy changes(&ds, &TDataSet::DataSetChanged);
        int afterScroll = 0;
        ds.AfterScroll = [&afterScroll](TDataSet &) { ++afterScroll; };
        ds.DisableControls();
        ds.DisableControls();
        ds.Next();
        ds.Next();
        ds.EnableControls();
        // Disabling nests: the first enabling only undoes the second disabling, so nothing is told
        // yet.
        QCOMPARE(scrolls.size(), 0);
        ds.EnableControls();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(scrolls.size(), 1);
        // The handler is not held back: it ran for each of the two moves, while the signals were
        // gathered into one.
        QCOMPARE(afterScroll, 2);
    }

    void eventsRunInOrder()
    {
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Genres"));
        QStringList events;
        ds.BeforeOpen = [&events](TDataSet &) { events << QStringLiteral("BeforeOpen"); };
        ds.BeforeInsert = [&events](TDataSet &) { events << QStringLiteral("BeforeInsert"); };
        // Sets a default in the new row before the user's values come in. The check in the file
        // below shows that it is posted with them.
        ds.AfterInsert = [&events](TDataSet &DataSet) {
            events << QStringLiteral("AfterInsert");
            DataSet.FieldByName(QStringLiteral("IsCustom"))->SetAsBoolean(true);
        };
        ds.AfterPost = [&events](TDataSet &) { events << QStringLiteral("AfterPost"); };
        ds.Open();
        ds.Append();
        ds.FieldByName(QStringLiteral("Genre"))->SetValue(QStringLiteral("Zydeco"));
        ds.Post();
        QCOMPARE(events, QStringList({QStringLiteral("BeforeOpen"), QStringLiteral("BeforeInsert"),
                                      QStringLiteral("AfterInsert"), QStringLiteral("AfterPost")}));
        QCOMPARE(FOther.ExecScalar(QStringLiteral("SELECT IsCustom FROM Genres WHERE Genre = 'Zydeco'")).toInt(), 1);
        // The schema script puts in 149 genres, so the new one gets the next ID.
        QCOMPARE(ds.KeyField()->AsInteger(), 150);

        // A before-handler that throws stops the operation.
        ds.BeforeInsert = [](TDataSet &) { throw EDatabaseError(QStringLiteral("no")); };
        // The throw happens before a row is added, so the data set is still browsing and holds the
        // 149 genres and Zydeco.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Append());
        QCOMPARE(ds.State(), dsBrowse);
        QCOMPARE(ds.RowCount(), 150);
    }
};

KRV_TEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
