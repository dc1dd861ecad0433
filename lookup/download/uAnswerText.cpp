#include "lookup/download/uAnswerText.h"

#include <optional>

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Names of the Windows code pages that answers may be declared in.
QByteArray CodePageName(int CodePage)
{
    if (CodePage == 874 || (CodePage >= 1250 && CodePage <= 1258))
        return "windows-" + QByteArray::number(CodePage);
    if (CodePage >= 28591 && CodePage <= 28599)
        return "ISO-8859-" + QByteArray::number(CodePage - 28590);
    switch (CodePage) {
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 12000: return "UTF-32LE";
    case 12001: return "UTF-32BE";
    case 20127: return "US-ASCII";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 51932: return "EUC-JP";
    case 54936: return "GB18030";
    default: return {};
    }
}

// Stateless: an unfinished sequence at the end counts as invalid instead of being dropped.
constexpr QStringConverter::Flags DecodeFlags = QStringConverter::Flag::Stateless;

// The text, or nothing when the encoding is unknown, the bytes are invalid or the text is
// empty. A U+FFFD written in the answer itself is valid text.
std::optional<QString> TryDecode(const QByteArray &Body, const QByteArray &EncodingName)
{
    QStringDecoder decoder(EncodingName.constData(), DecodeFlags);
    if (!decoder.isValid())
        return std::nullopt;
    const QString text = decoder.decode(Body);
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QStringList SplitTextLines(const QString &Text)
{
    // Plain replacing, not a regular expression: one finds nothing in a text holding an
    // unpaired surrogate, which a UTF-16 answer may decode to.
    QString text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString JoinTextLines(const QStringList &Lines)
{
    QString text;
    for (const QString &line : Lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString DecodeAnswerText(const QByteArray &Body, int CodePage, const QString &Charset)
{
    QList<QByteArray> attempts;
    if (CodePage != -1)
        attempts.append(CodePageName(CodePage));
    if (!Charset.isEmpty())
        attempts.append(Charset.toLatin1());
    attempts.append("UTF-8");
    for (const QByteArray &name : std::as_const(attempts)) {
        if (name.isEmpty())
            continue;
        if (const std::optional<QString> text = TryDecode(Body, name))
            return *text;
    }
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(Body))
        return QStringDecoder(*bom, DecodeFlags).decode(Body);
    QStringDecoder ansi("windows-1252", DecodeFlags);
    return ansi.isValid() ? QString(ansi.decode(Body)) : QString::fromLatin1(Body);
}

QString CharsetOfContentType(const QString &ContentType)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return charset.match(ContentType).captured(1);
}
