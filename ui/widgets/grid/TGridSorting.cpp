/*
 * Sort and group levels live in the items' SortIndex and GroupIndex, where -1 means none.
 * SortLevels copies them out by item name, and ApplySortLevels writes such a list back as plain
 * sorting, without grouping. The changing functions edit the items first and call ItemsChanged
 * once at the end.
 */
#include "ui/widgets/grid/TGridSorting.h"

#include "core/uEditRepository.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridView.h"

#include <algorithm>

namespace {

bool IsSorted(const TGridItem &Item)
{
    return Item.SortIndex >= 0 || Item.GroupIndex >= 0;
}

void ClearLevels(TGridView &View)
{
    for (TGridItem &item : View.Items()) {
        item.SortIndex = -1;
        item.GroupIndex = -1;
    }
}

} // namespace

bool IsPictureItem(const TGridView &View, const TGridItem &Item)
{
    if (Item.Kind == TGridItemKind::Picture)
        return true;
    const TEditRepositoryItem *editor = View.Display().FieldEditor(View.Display().ColumnOf(Item.FieldName));
    return editor && editor->Kind == TEditItemKind::Image;
}

std::vector<TGridSortLevel> SortLevels(const TGridView &View)
{
    std::vector<TGridSortLevel> levels;
    for (const TGridItem *item : ItemsByLevel(View.Items(), &TGridItem::GroupIndex))
        levels.push_back({item->Name, item->SortDescending});
    // Group levels are already in the list ahead of these, so a grouped item that also has a sort
    // index is skipped and appears once.
    for (const TGridItem *item : ItemsByLevel(View.Items(), &TGridItem::SortIndex)) {
        if (item->GroupIndex < 0)
            levels.push_back({item->Name, item->SortDescending});
    }
    return levels;
}

bool HasSortedItem(const TGridView &View)
{
    return std::any_of(View.Items().begin(), View.Items().end(), IsSorted);
}

void ApplySortLevels(TGridView &View, const std::vector<TGridSortLevel> &Levels)
{
    ClearLevels(View);
    int next = 0;
    for (const TGridSortLevel &level : Levels) {
        TGridItem *item = View.FindItem(level.ItemName);
        if (!item)
            continue;
        // A level whose item is missing uses up no number: for A, X, B without X, A gets 0 and B
        // gets 1.
        item->SortIndex = next++;
        item->SortDescending = level.Descending;
    }
    View.ItemsChanged();
}

void SetSortDirection(TGridView &View, bool Descending)
{
    for (TGridItem &item : View.Items()) {
        if (IsSorted(item))
            item.SortDescending = Descending;
    }
    View.ItemsChanged();
}

void ClearSortingAndGrouping(TGridView &View)
{
    ClearLevels(View);
    View.ItemsChanged();
}
