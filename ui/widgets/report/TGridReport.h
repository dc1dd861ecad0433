#pragma once
// The printed report of a grid view, for the printer, the print preview and PDF files. Table
// views print as tables: the column headers repeat on every page, the columns fill the
// printable width with their texts whole (the font shrinking, then long texts wrapping, when
// the page is too narrow), and groups are printed expanded. Card views print
// their cards (picture, caption and visible rows), as many side by side as fit, never
// splitting a card across pages. Headers and group rows are shaded gray; the page number
// stands in the footer band.

#include <functional>
#include <vector>

#include <QString>

class QPagedPaintDevice;
class QPainter;
class TExportTable;
class TGridCardView;
class TGridView;

// Letter paper with the report's margins (inches: top 0.5, bottom 0.5, left 0.366, right
// 0.189).
void SetUpReportPage(QPagedPaintDevice &Device);

// Writes a PDF document through a temporary file beside FileName, renamed over it once
// complete; Render paints the pages on the prepared writer. Title is the document's title
// (empty: none). Throws std::runtime_error.
void WritePdfReport(const QString &FileName, const std::function<void(QPagedPaintDevice &)> &Render,
                    const QString &Title = QString());

class TGridReport
{
public:
    explicit TGridReport(TGridView &View);

    // A title above the first page's rows; empty: none.
    void SetTitle(const QString &Title) { FTitle = Title; }
    // Paints every page on Device (set up by SetUpReportPage); the number of pages.
    int Print(QPagedPaintDevice &Device);

private:
    class TPageWriter;
    struct TTableLayout;
    static TTableLayout LayOutTable(TPageWriter &Pages, const TExportTable &Table);
    void PrintTable(TPageWriter &Pages, const TExportTable &Table);
    void PrintCards(TPageWriter &Pages, const TExportTable &Table, TGridCardView &Cards);

    TGridView &FView;
    QString FTitle;
};
