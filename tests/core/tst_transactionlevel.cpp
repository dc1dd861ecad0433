// A window's own transaction level: it ends exactly its level whatever a child window left
// open inside it, knows whether anything was written in it, and rolls back when dropped.

#include "core/db/TTransactionLevel.h"
#include "core/db/TSQLiteConnection.h"

#include <QTemporaryDir>
#include <QTest>

// Each data row works on a database file of its own. The level under test runs on FConnection,
// while Stored() asks a second connection, so an inner commit does not show there until the
// outermost transaction is committed.
class TestTransactionLevel : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    // Declared after FDir, so both connections are destroyed before the directory that holds their
    // file is removed.
    TSQLiteConnection FConnection;
    TSQLiteConnection FOther; // sees only what is stored

    void Insert(const QString &Name)
    {
        FConnection.ExecSQL(QStringLiteral("INSERT INTO T (Name) VALUES (:Name)"), {{QStringLiteral("Name"), Name}});
    }
    // The inner ORDER BY makes the result independent of the insertion order. With no rows
    // group_concat gives NULL, which becomes an empty string.
    QString Stored() const
    {
        return const_cast<TSQLiteConnection &>(FOther)
            .ExecScalar(QStringLiteral("SELECT group_concat(Name, ',') FROM (SELECT Name FROM T ORDER BY Name)"))
            .toString();
    }

private slots:
    void init()
    {
        // The directory is shared by all tests, so the time in milliseconds gives each file a new
        // name.
        const QString file = FDir.filePath(QStringLiteral("t%1.db").arg(QDateTime::currentMSecsSinceEpoch()));
        FConnection.Open(file, TOpenMode::Create);
        FConnection.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT)"));
        FOther.Open(file, TOpenMode::Existing);
    }

    void cleanup()
    {
        FOther.Close();
        FConnection.Close();
    }

    // "a" is stored before any transaction and survives in every row. "child" is expected in none,
    // because a child level left open is rolled back even when the level around it commits.
    void commitAndRollbackEndOnlyTheirLevel_data()
    {
        QTest::addColumn<bool>("Commit");
        QTest::addColumn<bool>("ChildLeftOpen");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("commit") << true << false << "a,b";
        QTest::newRow("commit, child left open") << true << true << "a,b";
        QTest::newRow("rollback") << false << false << "a";
        QTest::newRow("rollback, child left open") << false << true << "a";
    }

    void commitAndRollbackEndOnlyTheirLevel()
    {
        QFETCH(bool, Commit);
        QFETCH(bool, ChildLeftOpen);
        QFETCH(QString, Expected);
        Insert(QStringLiteral("a"));
        FConnection.StartTransaction(); // a window further out
        {
            TTransactionLevel level(FConnection);
            level.Begin();
            QVERIFY(level.Active());
            QVERIFY(!level.HasWrites());
            Insert(QStringLiteral("b"));
            QVERIFY(level.HasWrites());
            if (ChildLeftOpen) {
                FConnection.StartTransaction();
                Insert(QStringLiteral("child"));
            }
            // With a child left open the depth is 3 here: outer window, level, child. Either call
            // has to bring it back to 1, leaving the outer transaction open.
            Commit ? level.Commit() : level.Rollback();
            QVERIFY(!level.Active());
            QVERIFY(!level.HasWrites());
            QCOMPARE(FConnection.TransactionLevel(), 1);
        }
        FConnection.Commit();
        QCOMPARE(Stored(), Expected);
    }

    void childLevelsEndInsideIt()
    {
        TTransactionLevel level(FConnection);
        level.Begin();
        FConnection.StartTransaction();
        Insert(QStringLiteral("kept by the child"));
        FConnection.Commit();
        // The child's write counts as one made in the level, although the child has already
        // committed. Nothing is stored yet, since that commit only ended the inner level.
        QVERIFY(level.HasWrites());
        QCOMPARE(Stored(), QString());
        level.Commit();
        QCOMPARE(Stored(), QStringLiteral("kept by the child"));
    }

    void droppedOrRebegunRollsBack()
    {
        {
            TTransactionLevel level(FConnection);
            level.Begin();
            Insert(QStringLiteral("first"));
            // "first" is rolled back here, so the depth stays 1 instead of growing to 2. "second"
            // goes when the block ends and the destructor rolls back.
            level.Begin(); // a new level replaces the open one
            QCOMPARE(FConnection.TransactionLevel(), 1);
            Insert(QStringLiteral("second"));
        }
        QCOMPARE(FConnection.TransactionLevel(), 0);
        QCOMPARE(Stored(), QString());
    }

    void endedElsewhereIsNoLongerActive()
    {
        TTransactionLevel level(FConnection);
        level.Begin();
        Insert(QStringLiteral("x"));
        // Ends the level behind the object's back, which stores "x".
        FConnection.Commit();
        QVERIFY(!level.Active());
        level.Rollback(); // must not end someone else's level
        // This new transaction has the same depth, 1, as the level that is gone. The Commit below
        // must still not take it for its own.
        FConnection.StartTransaction();
        level.Commit();
        QCOMPARE(FConnection.TransactionLevel(), 1);
        FConnection.Rollback();
        QCOMPARE(Stored(), QStringLiteral("x"));
    }
};

QTEST_GUILESS_MAIN(TestTransactionLevel)
#include "tst_transactionlevel.moc"
