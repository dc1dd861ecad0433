/*
 * Writes the table as one HTML document from top to bottom: the head with the view's caption as
 * title, a header row, then one table row for each export row. Cells are written as plain text, so
 * the columns' value kinds play no part.
 */
#include "core/TCheckedFile.h"
#include "ui/widgets/export/TExportTable.h"
#include "ui/widgets/export/TExportWriters.h"
#include "ui/widgets/export/TTextFileWriter.h"

namespace {

QString Escaped(const QString &Text)
{
    // Qt's escaping leaves the apostrophe alone. It has to run first, or the ampersand of "&#39;"
    // would itself be escaped and the entity would show as text.
    QString escaped = Text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return escaped;
}

} // namespace

void WriteHtmlExport(const TExportTable &Table, TCheckedFile &Output)
{
    TTextFileWriter out(Output);
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << Escaped(Table.ViewCaption())
        << "</title>\n<style>table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 4px}"
           "th,td.group{background:#ddd;text-align:left}</style>\n</head>\n<body>\n<table>\n<thead><tr>";
    for (const TExportColumn &column : Table.Columns())
        out << "<th>" << Escaped(column.Caption) << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    // A table without columns still gets a span of 1, as colspan must be above zero.
    const QString span = QString::number(qMax<size_t>(1, Table.Columns().size()));
    for (const TExportRow &row : Table.Rows()) {
        if (row.IsGroup()) {
            out << "<tr><td class=\"group\" colspan=\"" << span << "\">" << Escaped(row.GroupText) << "</td></tr>\n";
            // A group row has Record -1, which must not reach Table.Text.
            continue;
        }
        out << "<tr>";
        for (const TExportColumn &column : Table.Columns())
            out << "<td>" << Escaped(Table.Text(row.Record, column)) << "</td>";
        out << "</tr>\n";
    }
    out << "</tbody>\n</table>\n</body>\n</html>\n";
    out.Close();
}
