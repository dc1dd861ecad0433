#include "ui/widgets/editors/TNullableCheckBox.h"

#include "ui/widgets/grid/TGridDisplayText.h"

#include <QCheckBox>

namespace {

class TTwoWayCheckBox : public QCheckBox
{
public:
    explicit TTwoWayCheckBox(QWidget *Parent) : QCheckBox(Parent) {}

protected:
    // Grayed is reached only through SetValue, never by clicking.
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

} // namespace

TNullableCheckBox::TNullableCheckBox(QWidget *Parent) : TValueEditor(Parent), FCheck(new TTwoWayCheckBox(this))
{
    SetInner(FCheck);
    FCheck->setCheckState(Qt::PartiallyChecked);
    connect(FCheck, &QCheckBox::stateChanged, this, &TValueEditor::ValueChanged);
}

void TNullableCheckBox::SetCaption(const QString &Caption)
{
    FCheck->setText(Caption);
}

QVariant TNullableCheckBox::Value() const
{
    switch (FCheck->checkState()) {
    case Qt::Checked:
        return true;
    case Qt::Unchecked:
        return false;
    default:
        return {};
    }
}

void TNullableCheckBox::SetValue(const QVariant &Value)
{
    if (Value.isNull()) {
        FCheck->setCheckState(Qt::PartiallyChecked);
        return;
    }
    const QString text = Value.toString().trimmed().toLower();
    const bool checked = Value.typeId() == QMetaType::QString ? text == QLatin1String("true") || text.toLongLong() != 0
                                                              : Value.toBool();
    FCheck->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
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
