/*
 * Saves the user's arrangement of a view's items as compact JSON and applies it again. The order
 * of the array is the order of the items, and each entry is tied to its item by name. Only
 * visibility, width, sorting and grouping are stored; whatever else an item holds comes from the
 * items passed to ReadGridItemsLayout, which replaces them only when it succeeds.
 */
#include "ui/widgets/grid/TGridItemLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// These keys are the stored format, shared by writer and reader: after renaming one, layouts
// already saved lose that setting.
const QString ItemsName = QStringLiteral("Items");
const QString NameName = QStringLiteral("Name");
const QString VisibleName = QStringLiteral("Visible");
const QString WidthName = QStringLiteral("Width");
const QString SortIndexName = QStringLiteral("SortIndex");
const QString SortDescendingName = QStringLiteral("SortDescending");
const QString GroupIndexName = QStringLiteral("GroupIndex");

TGridItem StoredItem(const TGridItem &Design, const QJsonObject &Entry)
{
    TGridItem item = Design;
    // An item that is hidden by design and not customizable stays hidden even if the text says
    // visible. A missing entry counts as false.
    item.Visible = Entry.value(VisibleName).toBool() && (Design.Visible || Design.Customizable);
    // A missing or non-integer width keeps the design's; the two indexes below fall back to -1,
    // not sorted and not grouped.
    item.Width = Entry.value(WidthName).toInt(Design.Width);
    item.SortIndex = Entry.value(SortIndexName).toInt(-1);
    item.SortDescending = Entry.value(SortDescendingName).toBool();
    item.GroupIndex = Entry.value(GroupIndexName).toInt(-1);
    return item;
}

} // namespace

QByteArray GridItemsLayoutData(const std::vector<TGridItem> &Items)
{
    QJsonArray items;
    for (const TGridItem &item : Items) {
        QJsonObject entry;
        entry.insert(NameName, item.Name);
        entry.insert(VisibleName, item.Visible);
        entry.insert(WidthName, item.Width);
        entry.insert(SortIndexName, item.SortIndex);
        entry.insert(SortDescendingName, item.SortDescending);
        entry.insert(GroupIndexName, item.GroupIndex);
        items.append(entry);
    }
    QJsonObject layout;
    layout.insert(ItemsName, items);
    return QJsonDocument(layout).toJson(QJsonDocument::Compact);
}

bool ReadGridItemsLayout(const QByteArray &Data, std::vector<TGridItem> &Items)
{
    const QJsonDocument document = QJsonDocument::fromJson(Data);
    // Data that is no valid JSON gives an empty object here, so it fails the array test as well.
    const QJsonValue stored = document.object().value(ItemsName);
    if (!stored.isArray())
        return false;
    std::vector<TGridItem> items;
    std::vector<bool> taken(Items.size(), false);
    for (const QJsonValue &value : stored.toArray()) {
        const QJsonObject entry = value.toObject();
        const QString name = entry.value(NameName).toString();
        for (size_t i = 0; i < Items.size(); ++i) {
            // Each item is used once: a repeated entry finds its item taken and is dropped, as is
            // an entry with an unknown name.
            if (taken[i] || Items[i].Name != name)
                continue;
            items.push_back(StoredItem(Items[i], entry));
            taken[i] = true;
            break;
        }
    }
    // a text naming none of the items would hide them all: it is not this view's
    if (items.empty())
        return false;
    // Items the text does not name follow at the end, hidden: with A, B and C given and C, A
    // stored, the result is C, A, B.
    for (size_t i = 0; i < Items.size(); ++i) {
        if (taken[i])
            continue;
        TGridItem item = Items[i];
        item.Visible = false;
        item.SortIndex = -1;
        item.GroupIndex = -1;
        items.push_back(item);
    }
    Items = std::move(items);
    return true;
}
