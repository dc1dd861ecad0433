/*
 * Keeps no value apart from the combo box: the chosen index is the state, and each entry carries
 * its value as item data. SetValue and the user's choice both move the index, and that move is
 * what sends ValueChanged.
 */
#include "ui/widgets/editors/TListComboBox.h"

#include "ui/widgets/editors/TClearableComboBox.h"

TListComboBox::TListComboBox(const QStringList &Items, QWidget *Parent) : TListComboBox(Parent)
{
    for (const QString &item : Items)
        AddItem(QIcon(), item, item);
    // Adding the first entry made it the current one, so the choice is cleared again.
    FCombo->setCurrentIndex(-1);
}

TListComboBox::TListComboBox(QWidget *Parent) : TValueEditor(Parent), FCombo(new TClearableComboBox(this))
{
    SetInner(FCombo);
    connect(FCombo, &QComboBox::currentIndexChanged, this, &TValueEditor::ValueChanged);
}

void TListComboBox::AddItem(const QIcon &Icon, const QString &Text, const QVariant &Value)
{
    FCombo->addItem(Icon, Text, Value);
}

QVariant TListComboBox::Value() const
{
    return FCombo->currentIndex() < 0 ? QVariant() : FCombo->currentData();
}

void TListComboBox::SetValue(const QVariant &Value)
{
    int index = -1;
    if (!Value.isNull()) {
        const QString text = Value.toString();
        for (int i = 0; i < FCombo->count() && index < 0; ++i) {
            // Values are compared as text, so the number 3 finds an entry holding "3"; of equal
            // entries the first wins.
            if (FCombo->itemData(i).toString() == text)
                index = i;
        }
    }
    FCombo->setCurrentIndex(index);
}

QString TListComboBox::DisplayText() const
{
    if (FCombo->currentIndex() < 0)
        return {};
    const QString text = FCombo->currentText();
    return text.isEmpty() ? FCombo->currentData().toString() : text;
}

void TListComboBox::SetReadOnly(bool ReadOnly)
{
    FCombo->SetReadOnly(ReadOnly);
}
