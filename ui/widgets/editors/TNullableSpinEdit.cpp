#include "ui/widgets/editors/TNullableSpinEdit.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <QAbstractSpinBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpression>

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

    // Digits with an optional sign: a number that does not read (a lone sign, one out of
    // range) stays for the user to mend, and leaving the box takes it back.
    QValidator::State validate(QString &Input, int &) const override
    {
        static const QRegularExpression signedDigits(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?\\d*")));
        const QString text = Input.trimmed();
        if (text.isEmpty() || Parse(text))
            return QValidator::Acceptable;
        return signedDigits.match(text).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
    }
    void stepBy(int Steps) override
    {
        const qint64 start = Number().value_or(std::clamp<qint64>(0, FMinimum, FMaximum));
        ShowNumber(start + Steps);
        lineEdit()->selectAll();
    }

    // Room for the widest number of the range, as a plain spin box leaves: the abstract box
    // leaves room for no digits, so a squeezed row cut a year to its last three.
    QSize sizeHint() const override { return WithRoomForNumbers(QAbstractSpinBox::sizeHint()); }
    QSize minimumSizeHint() const override { return WithRoomForNumbers(QAbstractSpinBox::minimumSizeHint()); }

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
    QSize WithRoomForNumbers(QSize Hint) const
    {
        const QFontMetrics metrics = fontMetrics();
        Hint.rwidth() += std::max(metrics.horizontalAdvance(QString::number(FMinimum)),
                                  metrics.horizontalAdvance(QString::number(FMaximum)));
        return Hint;
    }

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
    connect(FSpin->Edit(), &QLineEdit::textChanged, this, &TNullableSpinEdit::TextChanged);
}

std::optional<QVariant> TNullableSpinEdit::TypedValue() const
{
    if (FSpin->Edit()->text().trimmed().isEmpty())
        return QVariant();
    const std::optional<qint64> number = FSpin->Number();
    return number ? std::optional<QVariant>(int(*number)) : std::nullopt;
}

void TNullableSpinEdit::TextChanged()
{
    // "-" or a number out of range reads nothing
    TakeTyped(TypedValue(), FShownValue);
}

QString TNullableSpinEdit::UnreadableText() const
{
    return TypedValue() ? QString() : FSpin->Edit()->text();
}

bool TNullableSpinEdit::eventFilter(QObject *Watched, QEvent *Event)
{
    // leaving the box with a text that does not read shows the value again
    if (Watched == FSpin && LeavesEditor(Event) && ShowsValueOnLeaving(TypedValue().has_value()))
        SetValue(FShownValue);
    return TValueEditor::eventFilter(Watched, Event);
}

void TNullableSpinEdit::SetRange(int Minimum, int Maximum)
{
    FSpin->FMinimum = Minimum;
    FSpin->FMaximum = std::max(Minimum, Maximum);
    FSpin->updateGeometry();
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
    EndTyping();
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
