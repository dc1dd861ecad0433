#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"

// The statistics query on releases with and without tracks: every release counts its own
// tracks and price.
class TestStats : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;

private slots:
    void initTestCase()
    {
        FCollection = std::make_unique<krvtest::TNewCollection>();
        FCollection->Module.ExecSQL(
            "INSERT INTO Releases (ID, ReleaseName, Price) VALUES (1, 'Two tracks', 10), (2, 'None', 20),"
            " (3, 'None either', 30);"
            "INSERT INTO Tracks (ReleaseId, TrackNo, DiscNo, TrackLength) VALUES (1, 1, 1, 60 / 86400.0),"
            " (1, 2, 2, 120 / 86400.0);"
            "INSERT INTO Friends (ID, Name) VALUES (1, 'Friend');"
            "INSERT INTO Loans (FriendID, ReleaseId, ReturnDate) VALUES (1, 1, NULL), (1, 2, '2020-01-01');");
        FCollection->Module.qStats.Open();
    }
    void cleanupTestCase() { FCollection.reset(); }

    void totals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("expected");
        QTest::newRow("releases") << "ReleaseCount" << 3.0;
        QTest::newRow("tracks") << "TotalTracksCount" << 2.0;
        QTest::newRow("tracks per release") << "AvgTracksCount" << 0.6667;
        QTest::newRow("discs") << "TotalDiscCount" << 2.0;
        QTest::newRow("total price") << "TotalPrice" << 60.0;
        QTest::newRow("average price") << "AvgPrice" << 20.0;
        QTest::newRow("playing time") << "TotalTracksLength" << 180 / 86400.0;
        QTest::newRow("on loan") << "ReleasesOnLoan" << 1.0;
    }
    void totals()
    {
        QFETCH(QString, field);
        QFETCH(double, expected);
        QCOMPARE(FCollection->Module.qStats.FieldByName(field)->AsFloat(), expected);
    }
};

KRV_TEST_MAIN(TestStats)
#include "tst_stats.moc"
