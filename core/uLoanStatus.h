#pragma once
// A loan's status from its return and due dates. Dates are whole days and are compared with
// today's date, never with the time of day: a loan due today is still on loan.

#include <functional>

#include <QDate>
#include <QString>

enum class TLoanStatus { OnLoan, Overdue, Returned };

// An invalid date is an empty field.
TLoanStatus LoanStatusOf(const QDate &ReturnDate, const QDate &DueDate, const QDate &Today);
// The language key of Status ("cSOnLoan", "cSOverdue", "cSReturned").
QString LoanStatusKey(TLoanStatus Status);

// Today's date for loans; tests pin it with SetLoanToday (an empty function restores the clock).
QDate LoanToday();
void SetLoanToday(std::function<QDate()> Today);
