#pragma once
// Several lines of text (lyrics, comments). The value is the text with CR LF between lines,
// as the collection stores it; a blob field's bytes are read as UTF-8. Empty text is NULL.
// Loading and saving text files go through LoadTextFile and SaveTextFile (core/uMemoText.h).

#include "core/uMemoText.h"
#include "ui/widgets/editors/TValueEditor.h"

class QPlainTextEdit;

class TMemoEdit : public TValueEditor
{
    Q_OBJECT
public:
    explicit TMemoEdit(QWidget *Parent = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant &Value) override;
    QString DisplayText() const override;
    void SetReadOnly(bool ReadOnly) override;

    QPlainTextEdit *PlainTextEdit() const { return FEdit; }
    // The memo's lines (a final empty line after a final break is not a line).
    QStringList Lines() const;

private:
    QPlainTextEdit *FEdit;
};
