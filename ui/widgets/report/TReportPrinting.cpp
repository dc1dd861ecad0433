#include "ui/widgets/report/TReportPrinting.h"

#include "core/uDialogs.h"
#include "core/uZRStrings.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/report/TGridReport.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

bool CheckPrinterAvailable(QWidget *Owner)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return true;
    MessageDlgZR(Owner, Translate(QStringLiteral("cSNoPrinter")), QString(), mtWarning, mbOK);
    return false;
}

} // namespace

void PrintReport(QWidget *Owner, const TReportRender &Render)
{
    if (!CheckPrinterAvailable(Owner))
        return;
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPage(printer);
    QPrintDialog dialog(&printer, Owner);
    if (dialog.exec() == QDialog::Accepted)
        Render(printer);
}

void QuickPrintReport(QWidget *Owner, const TReportRender &Render)
{
    if (!CheckPrinterAvailable(Owner))
        return;
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    SetUpReportPage(printer);
    Render(printer);
}

void PreviewReport(QWidget *Owner, const TReportRender &Render)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPage(printer);
    QPrintPreviewDialog preview(&printer, Owner);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, Owner,
                     Guarded(Owner, [Render](QPrinter *Printer) { Render(*Printer); }));
    preview.exec();
}
