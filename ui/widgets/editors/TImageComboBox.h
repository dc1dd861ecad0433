#pragma once
// The list of an image combo item: each entry shows its picture from the item's image list
// (rating stars, a country's flag) and, where the item shows descriptions, its text.

#include "ui/widgets/editors/TListComboBox.h"

struct TEditRepositoryItem;

class TImageComboBox : public TListComboBox
{
    Q_OBJECT
public:
    explicit TImageComboBox(const TEditRepositoryItem &Item, QWidget *Parent = nullptr);
};
