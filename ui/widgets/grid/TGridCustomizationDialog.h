#pragma once
// The customization of a view: its items as a list in their order, each checked when shown.
// The user checks, unchecks and drags them; OK applies the new order and visibility. Items
// that are hidden and not offered for customization are not listed and keep their place
// after the others.

#include "ui/widgets/grid/TGridItem.h"

#include <functional>
#include <vector>

#include <QDialog>

class QListWidget;

class TGridCustomizationDialog : public QDialog
{
    Q_OBJECT
public:
    using TCaption = std::function<QString(const TGridItem &)>;

    TGridCustomizationDialog(const std::vector<TGridItem> &Items, const TCaption &Caption, QWidget *Parent = nullptr);

    // The items in the order and with the visibility chosen in the list.
    std::vector<TGridItem> Result() const;
    QListWidget *List() const { return FList; }

private:
    std::vector<TGridItem> FItems;
    QListWidget *FList;
};
