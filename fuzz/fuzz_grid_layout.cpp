// The stored layout of a grid view's items (also the rows of the add-music window's cards),
// as read back from the settings: whatever the text, the view keeps exactly its own items,
// an item that may not be shown stays hidden, and what is read back is stored the same again.

#include "FuzzSupport.h"

#include "ui/widgets/grid/TGridItemLayout.h"

#include <set>

namespace {

std::vector<TGridItem> DesignItems()
{
    std::vector<TGridItem> items;
    for (const char *name : {"ViewCover", "ViewArtist", "ViewTitle", "ViewLabel", "ViewId"}) {
        TGridItem item;
        item.Name = QLatin1String(name);
        item.FieldName = item.Name.mid(4);
        items.push_back(item);
    }
    items.back().Visible = false;
    items.back().Customizable = false;
    return items;
}

std::set<QString> Names(const std::vector<TGridItem> &Items)
{
    std::set<QString> names;
    for (const TGridItem &item : Items)
        names.insert(item.Name);
    return names;
}

bool SameLayout(const std::vector<TGridItem> &A, const std::vector<TGridItem> &B)
{
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].Name != B[i].Name || A[i].Visible != B[i].Visible || A[i].Width != B[i].Width ||
            A[i].SortIndex != B[i].SortIndex || A[i].SortDescending != B[i].SortDescending ||
            A[i].GroupIndex != B[i].GroupIndex)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    const std::vector<TGridItem> design = DesignItems();
    std::vector<TGridItem> items = design;
    if (!ReadGridItemsLayout(FuzzBytes(Data, Size), items)) {
        FuzzCheck(SameLayout(items, design), "a refused layout changed the items");
        return 0;
    }
    FuzzCheck(items.size() == design.size() && Names(items) == Names(design), "the items are not the view's own");
    for (const TGridItem &item : items)
        FuzzCheck(item.Customizable || !item.Visible, "an item that may not be shown is shown");
    std::vector<TGridItem> again = design;
    FuzzCheck(ReadGridItemsLayout(GridItemsLayoutData(items), again), "a stored layout is not read back");
    FuzzCheck(SameLayout(again, items), "a stored layout reads back differently");
    return 0;
}
