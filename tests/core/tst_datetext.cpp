/*
 * Exercises the functions that turn loosely typed date texts into a uniform text, a date or a
 * year, and the rule that expands two-digit years. Each test takes its cases from the _data
 * function beside it and shares no state with the others. What differs between the functions is
 * how they treat bad input: an empty text, a null date, zero, or an exception.
 */
#include "core/uDateText.h"
#include "support/TestEnvironment.h"

#include <stdexcept>

// Date texts of found releases: a year alone or a full yyyy-MM-dd date.
class TestDateText : public QObject
{
    Q_OBJECT
private slots:
    // A text that is an integer as a whole gets "-01-01" appended with no check of its range, so
    // "0" becomes "0-01-01". Anything else must be a real calendar date and comes back unchanged,
    // as "2010-5-7" does without zero padding. All other input gives an empty text, including
    // 99999999999, which does not fit 32 bits.
    void normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("year") << "1999" << "1999-01-01";
        QTest::newRow("date") << "1999-12-31" << "1999-12-31";
        QTest::newRow("short parts") << "2010-5-7" << "2010-5-7";
        QTest::newRow("dotted date") << "31.12.1999" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("words") << "abc" << "";
        QTest::newRow("zero") << "0" << "0-01-01";
        QTest::newRow("negative") << "-5" << "-5-01-01";
        QTest::newRow("leading blanks") << "  2018" << "2018-01-01";
        QTest::newRow("trailing blank") << "2018 " << "";
        QTest::newRow("invalid day") << "2018-02-30" << "";
        QTest::newRow("time too") << "2018-02-03 10:00" << "";
        QTest::newRow("beyond 32 bits") << "99999999999" << "";
    }
    void normalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeDateText(text), expected);
    }

    // "0" and "-3" pass as years in normalize but name no usable date, so here they give the null
    // date just like unreadable text.
    void toDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // null: the zero date
        QTest::newRow("date") << "2010-05-17" << QDate(2010, 5, 17);
        QTest::newRow("year") << "2018" << QDate(2018, 1, 1);
        QTest::newRow("last year") << "9999" << QDate(9999, 1, 1);
        QTest::newRow("zero") << "0" << QDate();
        QTest::newRow("negative") << "-3" << QDate();
        QTest::newRow("dotted") << "17.05.2010" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void toDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const QDateTime result = DateTextToDateTime(text);
        QCOMPARE(result.isNull(), expected.isNull());
        if (!expected.isNull()) {
            QCOMPARE(result.date(), expected);
            QCOMPARE(result.time(), QTime(0, 0));
        }
    }

    // 9999 is the last year that converts. The next one throws instead of falling back to the null
    // date.
    void yearAbove9999CannotBeEncoded()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DateTextToDateTime("10000"));
    }

    // Zero means that no usable year was found. A number outside 1 to 9999 gives zero as well, so
    // "12345" does not raise an error here.
    void year_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("date") << "2010-05-17" << 2010;
        QTest::newRow("year") << "1987" << 1987;
        QTest::newRow("words") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-5" << 0;
        QTest::newRow("five digits") << "12345" << 0;
        QTest::newRow("dotted") << "17.05.2010" << 0;
    }
    void year()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(YearOfDateText(text), expected);
    }

    // A two-digit year reads as the one at most 20 years ahead of the year it is typed in, in
    // whichever century that falls.
    void nearTwoDigitYear_data()
    {
        QTest::addColumn<int>("thisYear");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("expected");
        // The rows sit on both sides of the limit. In 2026 it is 2046, so 46 gives 2046 but 47
        // gives 1947. In 2085 it is 2105, so 5 crosses into the next century while 6 stays at
        // 2006.
        const int rows[][3] = {
            {2026, 26, 2026}, {2026, 46, 2046}, {2026, 47, 1947}, {2026, 50, 1950}, {2026, 0, 2000}, {2026, 99, 1999},
            {2080, 0, 2100},  {2080, 1, 2001},  {2080, 5, 2005},  {2080, 99, 2099},
            {2085, 5, 2105},  {2085, 6, 2006},
            {2099, 5, 2105},  {2099, 19, 2119}, {2099, 20, 2020}, {2099, 99, 2099},
            {1999, 19, 2019}, {1999, 20, 1920},
        };
        // The row name carries both inputs, so a failure shows the typed digits and the year
        // without a lookup in the table.
        for (const auto &[thisYear, typed, expected] : rows)
            QTest::addRow("'%02d' in %d", typed, thisYear) << thisYear << typed << expected;
    }
    void nearTwoDigitYear()
    {
        QFETCH(int, thisYear);
        QFETCH(int, typed);
        QFETCH(int, expected);
        QCOMPARE(NearTwoDigitYear(typed, thisYear), expected);
    }
};

KRV_TEST_MAIN(TestDateText)
#include "tst_datetext.moc"
