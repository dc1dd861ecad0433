#pragma once
// A text editor that takes only texts matching a regular expression (the whole text must
// match), optionally limited in length; an empty text is NULL.

#include "ui/widgets/editors/TTextEdit.h"

class TMaskEdit : public TTextEdit
{
    Q_OBJECT
public:
    // An empty Mask allows any text; MaxLength 0 sets no limit.
    explicit TMaskEdit(const QString &Mask, int MaxLength = 0, QWidget *Parent = nullptr);

    // Values that do not match the mask are refused: the editor becomes empty.
    void SetValue(const QVariant &Value) override;

private:
    bool Accepts(const QString &Text) const;
};
