/*
 * Lets the user reorder and show or hide a view's items in a checkable list. The dialog works on
 * its own copy of the items and leaves it unchanged; each entry carries the index of its item
 * there. Result puts the two together, so the caller takes the changes over only by asking for
 * them.
 */
#include "ui/widgets/grid/TGridCustomizationDialog.h"

#include "ui/widgets/grid/TGridTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int ItemIndexRole = Qt::UserRole + 1;

// The constructor and Result must use the same test, or items would be lost or doubled.
bool Listed(const TGridItem &Item)
{
    return Item.Visible || Item.Customizable;
}

} // namespace

TGridCustomizationDialog::TGridCustomizationDialog(const std::vector<TGridItem> &Items, const TCaption &Caption,
                                                   QWidget *Parent)
    : QDialog(Parent), FItems(Items), FList(new QListWidget(this))
{
    setWindowTitle(GridText("cSGridCustomize", "Customize"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GridText("cSGridCustomizeHint", "Check the items to show; drag them to move them."), this));
    layout->addWidget(FList, 1);
    FList->setDragDropMode(QAbstractItemView::InternalMove);
    FList->setDefaultDropAction(Qt::MoveAction);
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TGridItem &item = FItems[i];
        if (!Listed(item))
            continue;
        QString caption = Caption(item);
        if (caption.isEmpty())
            caption = item.FieldName;
        auto *entry = new QListWidgetItem(caption, FList);
        // Drops on an entry are not enabled, so a dragged entry lands between others and never on
        // one.
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        entry->setCheckState(item.Visible ? Qt::Checked : Qt::Unchecked);
        entry->setData(ItemIndexRole, int(i));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(300, 420);
}

std::vector<TGridItem> TGridCustomizationDialog::Result() const
{
    std::vector<TGridItem> result;
    result.reserve(FItems.size());
    for (int row = 0; row < FList->count(); ++row) {
        const QListWidgetItem *entry = FList->item(row);
        // The stored index leads back to the item wherever its entry was dragged.
        TGridItem item = FItems[size_t(entry->data(ItemIndexRole).toInt())];
        item.Visible = entry->checkState() == Qt::Checked;
        result.push_back(item);
    }
    // Tests the unchanged copy, so an item just unchecked is not added twice. With A, C listed and
    // B not, dragging C first gives C, A, B.
    for (const TGridItem &item : FItems) {
        if (!Listed(item))
            result.push_back(item);
    }
    return result;
}
