#include "ui/widgets/editors/TNullableSpinEdit.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <QAbstractSpinBox>
#include <QLineEdit>

// A spin box over a text that is either empty or a whole number within the range.
class TNullableSpinBox : public QAbstractSpinBox
{
public:
    explicit TNullableSpinBox(QWidget *Parent) : QAbstractSpinBox(Parent) {}

    qint64 FMinimum = std::numeric_limits<int>::min();
    qint64 FMaximum = std::numeric_limits<int>::max();

    QLineEdit *Edit() const { return lineEdit(); }

    // The number shown, or nothing when the text is empty or not a number in range.
    std::optional<qint64> Number() const { return Parse(lineEdit()->text()); }
    void ShowNumber(std::optional<qint64> Number)
    {
        lineEdit()->setText(Number ? QString::number(std::clamp(*Number, FMinimum, FMaximum)) : QString());
    }

    QValidator::State validate(QString &Input, int &) const override
    {
        const QString text = Input.trimmed();
        if (text.isEmpty() || Parse(text))
            return QValidator::Acceptable;
        bool isNumber = false;
        text.toLongLong(&isNumber);
        // A lone sign or a number that may still grow into the range.
        if (text == QLatin1String("-") || text == QLatin1String("+") || isNumber)
            return QValidator::Intermediate;
        return QValidator::Invalid;
    }
    // A number out of range comes into it; a lone sign is left to mend.
    void fixup(QString &Input) const override
    {
        bool isNumber = false;
        const qint64 number = Input.trimmed().toLongLong(&isNumber);
        if (isNumber)
            Input = QString::number(std::clamp(number, FMinimum, FMaximum));
    }
    void stepBy(int Steps) override
    {
        const qint64 start = Number().value_or(std::clamp<qint64>(0, FMinimum, FMaximum));
        ShowNumber(start + Steps);
        lineEdit()->selectAll();
    }

protected:
    StepEnabled stepEnabled() const override
    {
        if (isReadOnly())
            return StepNone;
        const std::optional<qint64> number = Number();
        StepEnabled enabled = StepNone;
        if (!number || *number < FMaximum)
            enabled |= StepUpEnabled;
        if (!number || *number > FMinimum)
            enabled |= StepDownEnabled;
        return enabled;
    }

private:
    std::optional<qint64> Parse(const QString &Text) const
    {
        bool isNumber = false;
        const qint64 number = Text.trimmed().toLongLong(&isNumber);
        if (!isNumber || number < FMinimum || number > FMaximum)
            return std::nullopt;
        return number;
    }
};

TNullableSpinEdit::TNullableSpinEdit(QWidget *Parent) : TValueEditor(Parent), FSpin(new TNullableSpinBox(this))
{
    SetInner(FSpin);
    FSpin->installEventFilter(this);
    // A text that does not read ("-", a number out of range) changes nothing.
    connect(FSpin->Edit(), &QLineEdit::textChanged, this, [this] {
        const std::optional<QVariant> typed = TypedValue();
        if (!typed || *typed == FShownValue)
            return;
        FShownValue = *typed;
        emit ValueChanged();
    });
}

std::optional<QVariant> TNullableSpinEdit::TypedValue() const
{
    if (FSpin->Edit()->text().trimmed().isEmpty())
        return QVariant();
    const std::optional<qint64> number = FSpin->Number();
    return number ? std::optional<QVariant>(int(*number)) : std::nullopt;
}

bool TNullableSpinEdit::eventFilter(QObject *Watched, QEvent *Event)
{
    // leaving the box with a text that does not read shows the value again
    if (Watched == FSpin && LeavesEditor(Event) && !TypedValue())
        SetValue(FShownValue);
    return TValueEditor::eventFilter(Watched, Event);
}

void TNullableSpinEdit::SetRange(int Minimum, int Maximum)
{
    FSpin->FMinimum = Minimum;
    FSpin->FMaximum = std::max(Minimum, Maximum);
    if (const std::optional<qint64> number = FSpin->Number())
        FSpin->ShowNumber(number);
}

QVariant TNullableSpinEdit::Value() const
{
    return FShownValue;
}

void TNullableSpinEdit::SetValue(const QVariant &Value)
{
    bool isNumber = false;
    const qint64 number = Value.toLongLong(&isNumber);
    FSpin->ShowNumber(Value.isNull() || !isNumber ? std::nullopt : std::optional<qint64>(number));
}

QString TNullableSpinEdit::DisplayText() const
{
    const QVariant value = Value();
    return value.isNull() ? QString() : value.toString();
}

void TNullableSpinEdit::SetReadOnly(bool ReadOnly)
{
    FSpin->setReadOnly(ReadOnly);
}

QAbstractSpinBox *TNullableSpinEdit::SpinBox() const
{
    return FSpin;
}
