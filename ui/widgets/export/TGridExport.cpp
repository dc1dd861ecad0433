/*
 * Connects the parts of an export: the table of what the view shows, the writer for the format and
 * the temporary file. The suffix and dialog filter of each format come from one array.
 */
#include "ui/widgets/export/TGridExport.h"

#include "ui/widgets/export/TExportTable.h"
#include "ui/widgets/export/TExportTarget.h"
#include "ui/widgets/export/TExportWriters.h"

#include <array>

#include <QFileInfo>

namespace {

// Indexed by the numeric value of TExportFormat, so the entries must keep the enum's order. A new
// format needs an entry here and a case in ExportGridView.
const std::array<TExportFormatInfo, 4> Formats{{{"xlsx", "Excel files (*.xlsx)"},
                                                {"html", "HTML files (*.html)"},
                                                {"txt", "Text files (*.txt)"},
                                                {"xml", "XML files (*.xml)"}}};

} // namespace

const TExportFormatInfo &ExportFormatInfo(TExportFormat Format)
{
    return Formats[size_t(Format)];
}

QString ExportFileName(const QString &Chosen, TExportFormat Format)
{
    const QFileInfo chosen(Chosen);
    QString name = chosen.fileName();
    // Only the last extension goes: "a.tar.gz" becomes "a.tar.html", and ".list" becomes
    // ".list.html".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden file's name, not an extension.
    if (dot > 0)
        name.truncate(dot);
    name += QLatin1Char('.') + QLatin1String(ExportFormatInfo(Format).Suffix);
    // The folder is cut from the chosen text itself, so a relative path stays relative:
    // "music/list.doc" keeps its first 6 characters.
    const QString folder = Chosen.left(Chosen.size() - chosen.fileName().size());
    return folder + name;
}

void ExportGridView(TGridView &View, TExportFormat Format, const QString &FileName)
{
    // Built before the target is touched, so a failure while reading the view leaves the file as
    // it was.
    const TExportTable table(View);
    WriteThroughTemporary(FileName, [&](TCheckedFile &Output) {
        switch (Format) {
        case TExportFormat::Excel: WriteXlsxExport(table, Output); break;
        case TExportFormat::HTML: WriteHtmlExport(table, Output); break;
        case TExportFormat::Text: WriteTextExport(table, Output); break;
        case TExportFormat::XML: WriteXmlExport(table, Output); break;
        }
    });
}
