/*
 * Shows a Boolean or NULL in a two-state check box. FNull says whether the state of the box
 * counts, so an unchecked box means either False or NULL.
 */
#include "ui/widgets/editors/TNullableCheckBox.h"

#include "ui/widgets/grid/TGridDisplayText.h"

#include <QCheckBox>
#include <QSignalBlocker>

TNullableCheckBox::TNullableCheckBox(QWidget *Parent) : TValueEditor(Parent), FCheck(new QCheckBox(this))
{
    SetInner(FCheck);
    // Only the user's click (or Space) gives NULL a value; SetValue tells of its own changes.
    connect(FCheck, &QCheckBox::clicked, this, &TNullableCheckBox::Clicked);
}

void TNullableCheckBox::SetCaption(const QString &Caption)
{
    FCheck->setText(Caption);
}

QVariant TNullableCheckBox::Value() const
{
    return FNull ? QVariant() : QVariant(FCheck->isChecked());
}

void TNullableCheckBox::SetValue(const QVariant &Value)
{
    const QVariant shown = this->Value();
    FNull = Value.isNull();
    const QString text = Value.toString().trimmed().toLower();
    // A text other than "true" goes by its number: "2" is checked, "0" is not, and "yes" reads as
    // 0 and so becomes False, not NULL.
    const bool checked = !FNull && (Value.typeId() == QMetaType::QString
                                        ? text == QLatin1String("true") || text.toLongLong() != 0
                                        : Value.toBool());
    {
        const QSignalBlocker quiet(FCheck);
        FCheck->setChecked(checked);
    }
    // Compares values, not check marks: going from False to NULL leaves the box unchecked but is
    // still a change to report.
    if (this->Value() != shown)
        emit ValueChanged();
}

QString TNullableCheckBox::DisplayText() const
{
    return PlainValueText(Value());
}

void TNullableCheckBox::SetReadOnly(bool ReadOnly)
{
    FCheck->setAttribute(Qt::WA_TransparentForMouseEvents, ReadOnly);
    FCheck->setFocusPolicy(ReadOnly ? Qt::NoFocus : Qt::StrongFocus);
}

void TNullableCheckBox::Clicked()
{
    FNull = false;
    emit ValueChanged();
}
