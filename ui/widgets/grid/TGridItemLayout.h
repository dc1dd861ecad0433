#pragma once
// The stored form of a grid view's items: their order, visibility, widths, sorting and
// grouping (no filter), as a small JSON text. Widget-free, so the text read back from the
// settings can be fuzzed without a screen.

#include "ui/widgets/grid/TGridItem.h"

#include <QByteArray>

QByteArray GridItemsLayoutData(const std::vector<TGridItem> &Items);

// Items rearranged as Data says: the stored items first, in their stored order, then the items
// the text lacks, hidden and neither sorted nor grouped. Stored items that Items lacks are
// ignored, and a hidden item that is not customizable stays hidden. False, with Items
// untouched, when Data is damaged or names none of Items.
bool ReadGridItemsLayout(const QByteArray &Data, std::vector<TGridItem> &Items);
