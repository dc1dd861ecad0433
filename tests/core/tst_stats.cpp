/*
 * Checks the statistics figures, the grouping of releases by a field and the texts made from both.
 * One collection, filled before the first test, serves the totals and the grouped queries; tests
 * that need other rows fill a collection of their own. A field name goes through FindStatsField to
 * an entry, from which StatsGroupSql makes the query for the table. The chart takes another path:
 * GroupStatsCategories counts raw values in memory, SortStatsCategories reorders the result in
 * place and StatsCategoryText gives a value its label.
 */
#include "core/uStatsCategories.h"
#include "core/uStatsFields.h"
#include "core/uStatsTotals.h"
#include "core/uZRStrings.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"

// The statistics totals (every release counts its own tracks and price, a release without
// tracks as none in every average; prices per currency;
// lengths in days) and the grouping by a release field: the chart's categories ignore letter
// case, the grouped query keeps stored values apart.
class TestStats : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;

private slots:
    void initTestCase()
    {
        QVERIFY(LoadLanguage("English"));
        FCollection = std::make_unique<krvtest::TNewCollection>();
        // Release 1 has two tracks on two discs, lasting 60 and 120 seconds; releases 2 and 3 have
        // none. Lengths are stored as fractions of a day, and the .0 matters: SQLite would divide
        // 60 / 86400 as integers and store 0. Of the two loans only the one with a NULL ReturnDate
        // is still open.
        FCollection->Module.ExecSQL(
            "INSERT INTO Releases (ID, ReleaseName, Price) VALUES (1, 'Two tracks', 10), (2, 'None', 20),"
            " (3, 'None either', 30);"
            "INSERT INTO Tracks (ReleaseId, TrackNo, DiscNo, TrackLength) VALUES (1, 1, 1, 60 / 86400.0),"
            " (1, 2, 2, 120 / 86400.0);"
            "INSERT INTO Friends (ID, Name) VALUES (1, 'Friend');"
            "INSERT INTO Loans (FriendID, ReleaseId, ReturnDate) VALUES (1, 1, NULL), (1, 2, '2020-01-01');");
        // Opened once after the inserts; the totals rows all read this one result.
        FCollection->Module.qStats.Open();
    }
    void cleanupTestCase() { FCollection.reset(); }

    void totals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("expected");
        QTest::newRow("releases") << "ReleaseCount" << 3.0;
        QTest::newRow("tracks") << "TotalTracksCount" << 2.0;
        // 2 tracks over 3 releases, rounded to four places. QCOMPARE allows doubles only a tiny
        // relative difference, so an unrounded 0.66666... would fail.
        QTest::newRow("tracks per release") << "AvgTracksCount" << 0.6667;
        QTest::newRow("discs") << "TotalDiscCount" << 2.0;
        QTest::newRow("discs per release") << "AvgDiscCount" << 0.6667;
        QTest::newRow("total price") << "TotalPrice" << 60.0;
        QTest::newRow("average price") << "AvgPrice" << 20.0;
        QTest::newRow("playing time") << "TotalTracksLength" << 180 / 86400.0;
        // 180 seconds over all three releases give 60; dividing by the one release that has tracks
        // would give 180.
        QTest::newRow("playing time per release") << "AvgTracksLength" << 60 / 86400.0;
        QTest::newRow("on loan") << "ReleasesOnLoan" << 1.0;
    }
    void totals()
    {
        QFETCH(QString, field);
        QFETCH(double, expected);
        QCOMPARE(FCollection->Module.qStats.FieldByName(field)->AsFloat(), expected);
    }
    void pricesPerCurrency_data()
    {
        QTest::addColumn<QString>("prices");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("average");
        QTest::newRow("no price: the symbol alone") << "(NULL, 'EUR'), (NULL, NULL)" << "$" << "$";
        // NULL and empty currency fall into one group: 10 + 20 = 30. The average is 15 because the
        // release without a price is not counted; with it the result would be 10.
        QTest::newRow("empty and NULL currency are the symbol") << "(10, NULL), (20, ''), (NULL, NULL)" << "$30"
                                                                << "$15";
        // Each currency gets its own sum and average: EUR is 10 + 20 = 30 and 30 / 2 = 15, while
        // the price without a currency appears under the symbol.
        QTest::newRow("two currencies never added") << "(10, 'EUR'), (20, 'EUR'), (5.5, 'USD'), (1, NULL)"
                                                    << "$1; EUR30; USD5.5" << "$1; EUR15; USD5.5";
        // 1.111 + 1.111 = 2.222 becomes 2.22, and the average 1.111 becomes 1.11.
        QTest::newRow("sums rounded to cents") << "(1.111, 'EUR'), (1.111, 'EUR')" << "EUR2.22" << "EUR1.11";
    }
    void pricesPerCurrency()
    {
        QFETCH(QString, prices);
        QFETCH(QString, total);
        QFETCH(QString, average);
        krvtest::TNewCollection collection;
        // SQLite names the columns of a VALUES list column1 and column2. The rows are joined into
        // the statement as text because a whole list cannot be bound as one parameter.
        collection.Module.ExecSQL("INSERT INTO Releases (ReleaseName, Price, Currency) SELECT 'R', column1, column2 FROM (VALUES " + prices + ")");
        const QList<TCurrencyPrice> byCurrency = PricesByCurrency(collection.Module.ADConnection, "$");
        QCOMPARE(StatsPriceText(byCurrency, TPriceFigure::Total, "$"), total);
        QCOMPARE(StatsPriceText(byCurrency, TPriceFigure::Average, "$"), average);
    }

    // The input is a number of days as text: 0.03125 * 1440 = 45 minutes. Text that is not a
    // number comes back unchanged.
    void lengthText_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("36 hours") << "1.5" << "1 day(s) 12:00:00";
        QTest::newRow("45 minutes") << "0.03125" << "00:45:00";
        QTest::newRow("comma as separator") << "0,03125" << "00:45:00";
        // 0.99998 * 86400 = 86398.27 seconds, shown as 23:59:58. It must not be rounded up to a
        // whole day.
        QTest::newRow("just under a day stays under") << "0.99998" << "23:59:58";
        // The sign is dropped: 1.25 days are one day and a quarter of 24 hours, 06:00:00.
        QTest::newRow("negative counts its distance") << "-1.25" << "1 day(s) 06:00:00";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no number") << "n/a" << "n/a";
    }
    void lengthText()
    {
        QFETCH(QString, days);
        QFETCH(QString, text);
        QCOMPARE(StatsLengthText(days), text);
    }

    void everyFieldGroupsTheReleases()
    {
        TDataSet &query = FCollection->Module.qRunQuery;
        for (const TStatsField &field : StatsFields) {
            const QString name = QString::fromLatin1(field.Field.data(), qsizetype(field.Field.size()));
            // Compares addresses: the lookup must return the entry of StatsFields itself, not a
            // copy or another entry that matches.
            QCOMPARE(FindStatsField(name), &field);
            // The query object is shared by all fields, so the previous result is closed before
            // the statement is replaced.
            query.Close();
            query.SetSQL(StatsGroupSql(field));
            query.Open();
            int releases = 0;
            for (query.First(); !query.Eof(); query.Next())
                releases += query.FieldByName("Amount")->AsInteger();
            // The amounts of all groups must add up to the 3 releases. A query that lost releases
            // with a NULL field, or counted one twice, would give another sum.
            QVERIFY2(releases == 3, qPrintable(name));
        }
    }

    // The match is exact, letter case included, and a miss gives a null pointer: "artist" does not
    // find Artist, and neither does text that merely begins with a listed name.
    void onlyListedFieldsAreFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("other case") << "artist";
        QTest::newRow("column not offered") << "ReleaseName";
        QTest::newRow("statement text") << "Artist FROM Releases; DROP TABLE Releases; --";
        QTest::newRow("empty") << "";
    }
    void onlyListedFieldsAreFound()
    {
        QFETCH(QString, name);
        QCOMPARE(FindStatsField(name), nullptr);
    }

    void chartIgnoresCaseWhereTheTableDoesNot()
    {
        krvtest::TNewCollection collection;
        collection.Module.ExecSQL("INSERT INTO Releases (ReleaseName, Artist) VALUES ('1', 'abba'), ('2', 'Queen'), ('3', 'ABBA'),"
                                  " ('4', NULL), ('5', 'abba'), ('6', NULL)");
        TDataSet &query = collection.Module.qRunQuery;
        query.SetSQL(StatsGroupSql(*FindStatsField("Artist")));
        query.Open();
        // The table keeps four groups apart: NULL, abba, ABBA and Queen. The chart below has
        // three, as it merges the two spellings.
        QCOMPARE(query.RecordCount(), 4);

        QList<QVariant> artists;
        TDataSet releases;
        releases.SetConnection(&collection.Module.ADConnection);
        // The order matters, since the merged category is expected to carry the spelling that
        // comes first: abba of release 1, not ABBA of release 3.
        releases.SetSQL("SELECT Artist FROM Releases ORDER BY ID");
        releases.Open();
        for (releases.First(); !releases.Eof(); releases.Next())
            artists.append(releases.FieldByName("Artist")->Value());
        QList<TStatsCategory> categories = GroupStatsCategories(artists);
        // Captures the list by reference, so each call shows the order after the latest sort. A
        // null value turns into empty text, hence "=2".
        const auto shown = [&categories] {
            QStringList texts;
            for (const TStatsCategory &category : categories)
                texts.append(category.Value.toString() + '=' + QString::number(category.Count));
            return texts.join(' ');
        };
        // Before any sort by count the null category comes first, then the texts in alphabetical
        // order.
        QCOMPARE(shown(), "=2 abba=3 Queen=1");
        // Sorts by count, not by name: 1, 2, 3, and the other way round for Descending.
        SortStatsCategories(categories, TStatsSortOrder::Ascending);
        QCOMPARE(shown(), "Queen=1 =2 abba=3");
        SortStatsCategories(categories, TStatsSortOrder::Descending);
        QCOMPARE(shown(), "abba=3 =2 Queen=1");
    }

    void categoriesOrderNumbersBySize()
    {
        // Five values give four categories in the order null, 10, 1999, 2001, the last with a
        // count of 2.
        const QList<TStatsCategory> years = GroupStatsCategories({2001, 1999, QVariant(), 2001, 10});
        QCOMPARE(years.size(), 4);
        QCOMPARE(years[0].Value, QVariant());
        QCOMPARE(years[1].Value, QVariant(10));
        QCOMPARE(years[3].Value, QVariant(2001));
        QCOMPARE(years[3].Count, 2);
    }

    // IDs and codes are replaced by names where one is known, otherwise the stored value is shown.
    // The genre row passes its ID as text, which must work like a number.
    void categoryTexts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << "Artist" << QVariant() << "(Empty)";
        QTest::newRow("status name") << "StatusId" << QVariant(1) << "In collection";
        QTest::newRow("unknown status keeps its ID") << "StatusId" << QVariant(999) << "999";
        QTest::newRow("genre from text") << "GenreId" << QVariant("2") << "Acid";
        QTest::newRow("country name") << "CountryCode" << QVariant("DE") << "Germany";
        QTest::newRow("unknown country keeps its code") << "CountryCode" << QVariant("QQ") << "QQ";
        QTest::newRow("rating shows the number") << "Rating" << QVariant(4) << "4";
    }
    void categoryTexts()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        // The lookup result is dereferenced unchecked, so the field column may hold only names
        // that FindStatsField knows.
        QCOMPARE(StatsCategoryText(*FindStatsField(field), value, FCollection->Module), text);
    }
};

KRV_TEST_MAIN(TestStats)
#include "tst_stats.moc"
