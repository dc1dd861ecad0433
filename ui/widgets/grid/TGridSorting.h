#pragma once
// Sorting a view by its items, for the sort dialog and the quick sort commands. Items are
// named by their identity (TGridItem::Name), never by caption: several items of a view
// may share a caption. Grouped items count as sorted (they sort first, by their group level).

#include <QString>

#include <vector>

class TGridView;
struct TGridItem;

struct TGridSortLevel
{
    QString ItemName;
    bool Descending = false;
};

// Items shown as pictures: picture rows, and items whose editor item is a picture editor.
bool IsPictureItem(const TGridView &View, const TGridItem &Item);

// The items the view sorts by, in the order they sort: grouped items, then sorted ones.
std::vector<TGridSortLevel> SortLevels(const TGridView &View);
bool HasSortedItem(const TGridView &View);
// Clears the view's sorting and grouping, then sorts by Levels in their order. Levels that
// name no item of the view are skipped.
void ApplySortLevels(TGridView &View, const std::vector<TGridSortLevel> &Levels);
// Turns every sorted (or grouped) item to one direction, keeping the levels.
void SetSortDirection(TGridView &View, bool Descending);
void ClearSortingAndGrouping(TGridView &View);
