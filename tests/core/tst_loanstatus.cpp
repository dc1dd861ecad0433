/*
 * Checks which text key a loan gets from its return date, its due date and the current day.
 * LoanToday normally follows the system clock; SetLoanToday replaces that source for the whole
 * process, so the replacement has to be undone between cases.
 */
#include "core/uLoanStatus.h"

#include "support/TestEnvironment.h"

// A loan's status by its dates, against a pinned today: due today is on loan, not overdue.
class TestLoanStatus : public QObject
{
    Q_OBJECT

    const QDate FToday{2026, 3, 15};

private slots:
    // Qt Test runs this after each row, even a failed one; an empty function brings back the
    // clock.
    void cleanup() { SetLoanToday({}); }

    void status_data()
    {
        QTest::addColumn<QDate>("returned");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("key");
        const QDate none;
        QTest::newRow("returned, due long ago") << FToday.addDays(-1) << FToday.addYears(-1) << "cSReturned";
        // A return date settles the status before the due date is considered, even if it lies
        // ahead.
        QTest::newRow("returned in the future, no due date") << FToday.addDays(3) << none << "cSReturned";
        QTest::newRow("no due date") << none << none << "cSOnLoan";
        QTest::newRow("due yesterday") << none << FToday.addDays(-1) << "cSOverdue";
        QTest::newRow("due today") << none << FToday << "cSOnLoan";
        QTest::newRow("due tomorrow") << none << FToday.addDays(1) << "cSOnLoan";
    }
    void status()
    {
        QFETCH(QDate, returned);
        QFETCH(QDate, due);
        QFETCH(QString, key);
        SetLoanToday([this] { return FToday; });
        QCOMPARE(LoanStatusKey(LoanStatusOf(returned, due, LoanToday())), key);
    }

    void todayFollowsTheClockUnlessPinned()
    {
        SetLoanToday([] { return QDate(2001, 2, 3); });
        QCOMPARE(LoanToday(), QDate(2001, 2, 3));
        SetLoanToday({});
        QCOMPARE(LoanToday(), QDate::currentDate());
    }
};

KRV_TEST_MAIN(TestLoanStatus)
#include "tst_loanstatus.moc"
