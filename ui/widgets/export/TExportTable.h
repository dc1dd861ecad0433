#pragma once
// What a grid view shows, as the exports and the printed report write it: the visible items
// that are not pictures, and every row the view shows after filtering, in its order, with
// the groups expanded (a group row before its records).

#include <vector>

#include <QString>
#include <QVariant>

class TGridDisplayModel;
class TGridView;
struct TGridItem;

// How a column's values are written where a file knows types.
enum class TExportValueKind : quint8 { Text, Number, Date, Boolean, Price };

struct TExportColumn
{
    const TGridItem *Item = nullptr;
    QString FieldName;
    QString Caption;
    int Column = -1; // column of the display model
    TExportValueKind Kind = TExportValueKind::Text;
};

struct TExportRow
{
    int Record = -1;      // row of the display model; -1 for a group row
    int Level = 0;        // group rows: depth, 0 for the outermost
    QString GroupText;    // group rows: the text the view shows
    QString GroupCaption; // group rows: caption of the grouped column
    QString GroupValue;   // group rows: the value shown for the group
    bool IsGroup() const { return Record < 0; }
};

class TExportTable
{
public:
    // Reads the view's data set to its end first: the export holds every row.
    explicit TExportTable(TGridView &View);

    const QString &ViewName() const { return FViewName; }
    const QString &ViewCaption() const { return FViewCaption; }
    const std::vector<TExportColumn> &Columns() const { return FColumns; }
    const std::vector<TExportRow> &Rows() const { return FRows; }
    TGridDisplayModel &Display() const { return FDisplay; }

    // A cell as text (the display model's plain text: Booleans as "True"/"False", a rating
    // by its number).
    QString Text(int Record, const TExportColumn &Column) const;
    // A flag's check mark as the view shows it (an empty flag unchecked).
    bool Checked(int Record, const TExportColumn &Column) const;
    // The stored value (NULL as an invalid variant).
    QVariant Value(int Record, const TExportColumn &Column) const;

private:
    void AddColumns(TGridView &View);
    void AddFlatRows(TGridView &View);
    void AddGroupedRows(TGridView &View);

    QString FViewName;
    QString FViewCaption;
    TGridDisplayModel &FDisplay;
    std::vector<TExportColumn> FColumns;
    std::vector<TExportRow> FRows;
};
