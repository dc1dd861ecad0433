#pragma once
// Several lines of text (lyrics, comments). The value is the text with CR LF between lines,
// as the collection stores it; a blob field's bytes are read as UTF-8. Empty text is NULL.
// Loading and saving text files go through LoadTextFile and SaveTextFile below.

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

// The lines of Bytes read as UTF-8 (a leading byte-order mark skipped), split at CR LF, CR
// or LF, each followed by CR LF, the last included.
QString TextFromFileBytes(const QByteArray &Bytes);
// Lines as UTF-8 file bytes: the byte-order mark, then each line followed by CR LF.
QByteArray FileBytesFromLines(const QStringList &Lines);
// Reads a text file as TextFromFileBytes does; throws EFOpenError with the user's message
// when it cannot be read.
QString LoadTextFile(const QString &FileName);
// Writes the lines through a temporary file, so a failure leaves the old file.
void SaveTextFile(const QString &FileName, const QStringList &Lines);
