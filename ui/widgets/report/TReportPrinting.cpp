#include "ui/widgets/report/TReportPrinting.h"

#include "core/uDialogs.h"
#include "core/uZRStrings.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/report/TGridReport.h"

#include <QPageLayout>
#include <QPaintEngine>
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

// Printing to a PDF file (the print dialog's file printer, the preview's export): the
// printer's own writer would lose a failed write unnoticed and overwrite the file as it goes.
bool PrintsToPdfFile(const QPrinter &Printer)
{
    return Printer.outputFormat() == QPrinter::PdfFormat && !Printer.outputFileName().isEmpty() &&
           Printer.paintEngine()->type() != QPaintEngine::Picture;
}

// Renders on Printer, or into its PDF file through the report's own writer, on its pages.
void PrintOn(QPrinter &Printer, const TReportRender &Render)
{
    if (!PrintsToPdfFile(Printer)) {
        Render(Printer);
        return;
    }
    const QPageLayout layout = Printer.pageLayout();
    WritePdfReport(Printer.outputFileName(), [&](QPagedPaintDevice &Device) {
        Device.setPageLayout(layout);
        Render(Device);
    });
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
        PrintOn(printer, Render);
}

void QuickPrintReport(QWidget *Owner, const TReportRender &Render)
{
    if (!CheckPrinterAvailable(Owner))
        return;
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    SetUpReportPage(printer);
    PrintOn(printer, Render);
}

void PreviewReport(QWidget *Owner, const TReportRender &Render)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPage(printer);
    QPrintPreviewDialog preview(&printer, Owner);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, Owner,
                     Guarded(Owner, [Render](QPrinter *Printer) { PrintOn(*Printer, Render); }));
    preview.exec();
}
