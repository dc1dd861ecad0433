/*
 * Turns a table into tab-separated text: a line of captions, then one line per row, with a group's
 * text alone on its line. Values and group texts pass through OneField on the way to the block
 * writer, so the tabs and line ends in the output are the ones written here.
 */
#include "core/TCheckedFile.h"
#include "ui/widgets/export/TExportTable.h"
#include "ui/widgets/export/TExportWriters.h"
#include "ui/widgets/export/TTextFileWriter.h"

namespace {

// Tabs and line breaks inside a value would start a new column or line.
QString OneField(QString Text)
{
    for (QChar &c : Text)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x2028) ||
            c == QChar(0x2029) || c == QChar(0x85))
            c = u' ';
    return Text;
}

} // namespace

void WriteTextExport(const TExportTable &Table, TCheckedFile &Output)
{
    TTextFileWriter out(Output);
    const auto line = [&](const auto &Value) {
        bool first = true;
        for (const TExportColumn &column : Table.Columns()) {
            if (!first)
                out << "\t";
            first = false;
            out << OneField(Value(column));
        }
        out << "\n";
    };
    line([](const TExportColumn &Column) { return Column.Caption; });
    for (const TExportRow &row : Table.Rows()) {
        if (row.IsGroup())
            out << OneField(row.GroupText) << "\n";
        else
            line([&](const TExportColumn &Column) { return Table.Text(row.Record, Column); });
    }
    // The last partial block still sits in the writer's buffer and reaches the file only through
    // this call.
    out.Close();
}
