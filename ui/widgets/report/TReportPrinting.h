#pragma once
// The three ways a window prints its report: through the print dialog, straight to the
// default printer, and in the print preview. Render paints the pages on a printer already set
// up by SetUpReportPage. Without any printer, Print and Quick print say so and print nothing.

#include <functional>

class QPagedPaintDevice;
class QWidget;

using TReportRender = std::function<void(QPagedPaintDevice &)>;

void PrintReport(QWidget *Owner, const TReportRender &Render);
void QuickPrintReport(QWidget *Owner, const TReportRender &Render);
// Failures while painting the preview are reported by Owner's handler guard.
void PreviewReport(QWidget *Owner, const TReportRender &Render);
