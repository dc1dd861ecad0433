/*
 * Carries a text between three forms: the box holds it with plain line feeds, Value gives it out
 * with CRLF breaks, and files hold UTF-8 with a byte order mark and a CRLF after each line. Input
 * may use CRLF, CR or LF. The free functions at the end serve the file side, share the line
 * splitting with the editor and throw EFOpenError when a file cannot be opened or written.
 */
#include "ui/widgets/editors/TMemoEdit.h"

#include "core/uFormat.h"
#include "core/uOEM.h"
#include "core/uZRStrings.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");
const QString CrLf = QStringLiteral("\r\n");

QStringList SplitLines(QString Text)
{
    // CRLF pairs go first; otherwise the lone CR step would make two breaks of each.
    Text.replace(CrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = Text.split(QLatin1Char('\n'));
    // "a\nb\n" gives two lines, "a\n\n" gives "a" and an empty one, and an empty text gives none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line ends it, it starts no line
    return lines;
}

} // namespace

TMemoEdit::TMemoEdit(QWidget *Parent) : TValueEditor(Parent), FEdit(new QPlainTextEdit(this))
{
    FEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetInner(FEdit);
    connect(FEdit, &QPlainTextEdit::textChanged, this, &TValueEditor::ValueChanged);
}

QVariant TMemoEdit::Value() const
{
    const QString text = FEdit->toPlainText();
    return text.isEmpty() ? QVariant() : QVariant(QString(text).replace(QLatin1Char('\n'), CrLf));
}

void TMemoEdit::SetValue(const QVariant &Value)
{
    QString text = Value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(Value.toByteArray()) : Value.toString();
    text.replace(CrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Setting the text again would move the cursor, drop the undo history and send ValueChanged,
    // so an equal text is left alone.
    if (text != FEdit->toPlainText())
        FEdit->setPlainText(text);
}

QString TMemoEdit::DisplayText() const
{
    return FEdit->toPlainText();
}

void TMemoEdit::SetReadOnly(bool ReadOnly)
{
    FEdit->setReadOnly(ReadOnly);
}

QStringList TMemoEdit::Lines() const
{
    return SplitLines(FEdit->toPlainText());
}

// The last line gets a break even if the file had none: "a\nb" becomes "a\r\nb\r\n".
QString TextFromFileBytes(const QByteArray &Bytes)
{
    const QByteArray body = Bytes.startsWith(Utf8Bom) ? Bytes.mid(Utf8Bom.size()) : Bytes;
    QString text;
    for (const QString &line : SplitLines(QString::fromUtf8(body)))
        text += line + CrLf;
    return text;
}

// With no lines the result is the byte order mark alone.
QByteArray FileBytesFromLines(const QStringList &Lines)
{
    QByteArray bytes = Utf8Bom;
    for (const QString &line : Lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QString LoadTextFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(Format(Translate(QStringLiteral("cSCannotReadTextFile")), {FileName, file.errorString()})
                              .toStdString());
    return TextFromFileBytes(file.readAll());
}

void SaveTextFile(const QString &FileName, const QStringList &Lines)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier file as
    // it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(FileBytesFromLines(Lines)) < 0 || !file.commit())
        throw EFOpenError(Format(Translate(QStringLiteral("cSCannotWriteTextFile")), {FileName, file.errorString()})
                              .toStdString());
}
