/*
 * Remembers a chosen path as the next starting name; cancelling changes nothing.
 */
#include "core/uFileDialog.h"

bool TFileDialog::Execute(QWidget *Owner)
{
    const QString chosen = ExecuteFileDialog(Owner, FRequest);
    if (chosen.isEmpty())
        return false;
    FRequest.FileName = chosen;
    return true;
}
