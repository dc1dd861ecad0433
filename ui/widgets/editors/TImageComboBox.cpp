/*
 * Builds the entries of a list editor from a repository item, each with its value and, where there
 * is one, its picture.
 */
#include "ui/widgets/editors/TImageComboBox.h"

#include "core/dmImages.h"
#include "core/uEditRepository.h"
#include "ui/widgets/editors/TClearableComboBox.h"

#include <QPixmap>

TImageComboBox::TImageComboBox(const TEditRepositoryItem &Item, QWidget *Parent) : TListComboBox(Parent)
{
    const QList<QImage> *images = DataModuleImages ? DataModuleImages->ImageList(Item.Images) : nullptr;
    for (const TImageComboItem &entry : Item.Items) {
        // Without an image list, or with an index outside it, the entry is still added, only
        // without an icon.
        const bool hasImage = images && entry.ImageIndex >= 0 && entry.ImageIndex < images->size();
        const QIcon icon = hasImage ? QIcon(QPixmap::fromImage(images->at(entry.ImageIndex))) : QIcon();
        AddItem(icon, Item.ShowDescriptions ? entry.Description : QString(), entry.Value);
    }
    if (images && !images->isEmpty())
        ComboBox()->setIconSize(images->first().size());
    // Qt chooses the first entry added to an empty list; this goes back to NULL.
    ComboBox()->setCurrentIndex(-1);
}
