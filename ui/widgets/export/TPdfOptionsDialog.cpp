/*
 * Asks for the PDF options through the installed handler or, when there is none, a modal dialog.
 * Both follow the same contract: the given Options supply the starting answers, and the result
 * tells whether they were confirmed.
 */
#include "ui/widgets/export/TPdfOptionsDialog.h"

#include "core/uZRStrings.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

// One handler for the whole program, empty at start, so the dialog is the default.
TPdfOptionsHandler Handler;

bool ShowPdfOptionsDialog(QWidget *Owner, TPdfOptions &Options)
{
    // Lives on the stack and owns the widgets below, so the answers must be read before this
    // function returns.
    QDialog dialog(Owner);
    dialog.setObjectName(QStringLiteral("PdfOptionsDialog"));
    dialog.setWindowTitle(Translate(QStringLiteral("cSPdfOptionsCaption")));
    auto *layout = new QFormLayout(&dialog);
    auto *title = new QLineEdit(Options.Title, &dialog);
    title->setObjectName(QStringLiteral("edtTitle"));
    title->setMinimumWidth(300);
    layout->addRow(Translate(QStringLiteral("cSPdfOptionsTitle")), title);
    auto *open = new QCheckBox(Translate(QStringLiteral("cSPdfOptionsOpenAfterwards")), &dialog);
    open->setObjectName(QStringLiteral("chkOpenAfterwards"));
    open->setChecked(Options.OpenAfterwards);
    layout->addRow(open);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // Options is written only past this point, so cancelling or closing the dialog leaves the
    // caller's values as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Options.Title = title->text();
    Options.OpenAfterwards = open->isChecked();
    return true;
}

} // namespace

TPdfOptionsHandler SetPdfOptionsHandler(TPdfOptionsHandler NewHandler)
{
    // After the swap the parameter holds the previous handler, which a caller can pass back later
    // to restore it.
    std::swap(Handler, NewHandler);
    return NewHandler;
}

bool ExecutePdfOptions(QWidget *Owner, TPdfOptions &Options)
{
    return Handler ? Handler(Owner, Options) : ShowPdfOptionsDialog(Owner, Options);
}
