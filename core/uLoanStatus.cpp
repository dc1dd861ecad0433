/*
 * Decides a loan's status purely from the dates passed in; LoanToday supplies the current one,
 * from the clock or from a replaceable provider.
 */
#include "core/uLoanStatus.h"

namespace {

// One provider shared by LoanToday and SetLoanToday, created on first use and not guarded by a
// lock.
std::function<QDate()> &TodayProvider()
{
    static std::function<QDate()> provider;
    return provider;
}

} // namespace

TLoanStatus LoanStatusOf(const QDate &ReturnDate, const QDate &DueDate, const QDate &Today)
{
    // A return date settles it, even one later than the due date.
    if (ReturnDate.isValid())
        return TLoanStatus::Returned;
    if (DueDate.isValid() && DueDate < Today)
        return TLoanStatus::Overdue;
    return TLoanStatus::OnLoan;
}

QString LoanStatusKey(TLoanStatus Status)
{
    switch (Status) {
    case TLoanStatus::Returned:
        return QStringLiteral("cSReturned");
    case TLoanStatus::Overdue:
        return QStringLiteral("cSOverdue");
    case TLoanStatus::OnLoan:
        break;
    }
    return QStringLiteral("cSOnLoan");
}

QDate LoanToday()
{
    const std::function<QDate()> &provider = TodayProvider();
    return provider ? provider() : QDate::currentDate();
}

void SetLoanToday(std::function<QDate()> Today)
{
    TodayProvider() = std::move(Today);
}
