/*
 * Runs a handler in a try block, turning a std::exception into an error box and a false result.
 */
#include "ui/uHandlerGuard.h"

#include <exception>

#include <QString>

#include "core/uDialogs.h"

bool GuardHandler(QWidget *Owner, const std::function<void()> &Handler)
{
    try {
        Handler();
        return true;
    } catch (const std::exception &Error) {
        MessageDlgZR(Owner, QString::fromUtf8(Error.what()), QString(), mtError, mbOK);
    }
    return false;
}
