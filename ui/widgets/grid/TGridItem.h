#pragma once
// One item of a grid view: a column of a table view or a row of a card view, bound to a
// field of the view's data set.

#include <algorithm>
#include <vector>

#include <QString>

enum class TGridItemKind : quint8 {
    Data,    // caption and value
    Caption, // the card's caption (no row caption, centred, in the caption style)
    Picture  // a picture (no row caption), as high as LinesHigh text lines
};

struct TGridItem
{
    QString Name;      // the view's name followed by the field name
    QString FieldName; // bound field
    TGridItemKind Kind = TGridItemKind::Data;
    bool Visible = true;
    // Hidden items the user may show through the customization; items bound to ID (and
    // a few others) are never offered.
    bool Customizable = true;
    // Offered by the filter builder (picture items never are).
    bool Filterable = true;
    int Width = 0;      // table column or picture width in pixels; 0 = the view decides
    int LinesHigh = 1;  // card rows: height in text lines
    bool MultiLine = false;
    // Sorting and grouping (table views): order of the sort levels and of the groups;
    // -1 = not sorted / not grouped.
    int SortIndex = -1;
    bool SortDescending = false;
    int GroupIndex = -1;
};

// The items of Items on a level (Level is GroupIndex or SortIndex, at least 0), ordered by
// it; items of one level keep their order. Pointers to const items for const Items.
template <typename TItems>
auto ItemsByLevel(TItems &Items, int TGridItem::*Level)
{
    std::vector<decltype(&*Items.begin())> levels;
    for (auto &item : Items) {
        if (item.*Level >= 0)
            levels.push_back(&item);
    }
    std::stable_sort(levels.begin(), levels.end(),
                     [Level](const TGridItem *A, const TGridItem *B) { return A->*Level < B->*Level; });
    return levels;
}
