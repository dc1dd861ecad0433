#include "core/uMemoText.h"

#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uOEM.h"
#include "core/uZRStrings.h"

#include <QFile>
#include <QStringDecoder>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");
const QString CrLf = QStringLiteral("\r\n");

} // namespace

QStringList SplitMemoLines(QString Text)
{
    Text.replace(CrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = Text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line ends it, it starts no line
    return lines;
}

QString TextFromFileBytes(const QByteArray &Bytes)
{
    const QByteArray body = Bytes.startsWith(Utf8Bom) ? Bytes.mid(Utf8Bom.size()) : Bytes;
    // Only the one byte-order mark above is the file's; a second one is text (QString::fromUtf8
    // would drop it, so each save and load would lose one).
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text;
    for (const QString &line : SplitMemoLines(decoder.decode(body)))
        text += line + CrLf;
    return text;
}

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
    QString cause;
    if (!WriteFileWhole(FileName, FileBytesFromLines(Lines), &cause))
        throw EFOpenError(Format(Translate(QStringLiteral("cSCannotWriteTextFile")), {FileName, cause}).toStdString());
}
