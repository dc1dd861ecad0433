#pragma once
// A whole-number editor with up/down steps that can also be empty (NULL). Stepping from
// empty starts at 0 (or the nearest bound). While a typed text does not read (a lone sign, a
// number out of range) the value is the one it had when the typing began, and leaving the
// editor shows it again (unless the box keeps such a text for its dialog to refuse).

#include "ui/widgets/editors/TValueEditor.h"

#include <optional>

class QAbstractSpinBox;
class TNullableSpinBox;

class TNullableSpinEdit : public TValueEditor
{
    Q_OBJECT
public:
    explicit TNullableSpinEdit(QWidget *Parent = nullptr);

    // Typed numbers outside the range are not read; SetValue clamps into it.
    void SetRange(int Minimum, int Maximum);

    QVariant Value() const override;
    void SetValue(const QVariant &Value) override;
    QString DisplayText() const override;
    void SetReadOnly(bool ReadOnly) override;
    QString UnreadableText() const override;

    QAbstractSpinBox *SpinBox() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The value of the text: NULL for an empty text, nothing for one that does not read.
    std::optional<QVariant> TypedValue() const;
    void TextChanged();

    TNullableSpinBox *FSpin;
    QVariant FShownValue;
};
