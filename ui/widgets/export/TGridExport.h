#pragma once
// Writing what a grid view shows to an Excel workbook (.xlsx), an HTML table, a text file or
// an XML document.

#include <QString>

class TGridView;

enum class TExportFormat : quint8 { Excel, HTML, Text, XML };

struct TExportFormatInfo
{
    const char *Suffix; // "xlsx"
    const char *Filter; // "Excel files (*.xlsx)"
};
const TExportFormatInfo &ExportFormatInfo(TExportFormat Format);

// The name a format writes for a chosen one: its extension in place of any typed one
// ("list.desktop" gives "list.html").
QString ExportFileName(const QString &Chosen, TExportFormat Format);

// Writes every row View shows to FileName, through a temporary file beside it that replaces
// it only when complete. Throws std::runtime_error naming the file and the reason.
void ExportGridView(TGridView &View, TExportFormat Format, const QString &FileName);
