/*
 * Trims, compares and converts short texts without keeping state between calls. Trimming and
 * comparing look at single UTF-16 codes, so the user's language settings do not affect them.
 * WithoutMnemonics undoes EscapeMnemonics: an escaped text comes back unchanged.
 */
#include "core/uStringUtils.h"

#include "core/uFormat.h"

#include <algorithm>

QVariant VarIIF(bool Condition, const QVariant &A, const QVariant &B)
{
    return Condition ? A : B;
}

QVariant StrToVarNullIfBlank(const QString &S)
{
    if (TrimBlanks(S).isEmpty())
        return QVariant();
    // Trimming only decides about null; the text itself keeps its outer blanks.
    return QVariant(S);
}

QString SecondsToMinSec(int Seconds)
{
    return FormatArgs("%d:%.2d", Seconds / 60, Seconds % 60);
}

QString TrimBlanks(const QString &S)
{
    // Unlike QString::trimmed, this keeps wider Unicode blanks such as U+00A0.
    const auto isBlank = [](QChar C) { return C.unicode() <= 0x20; };
    qsizetype first = 0;
    qsizetype last = S.size();
    while (first < last && isBlank(S[first]))
        ++first;
    while (last > first && isBlank(S[last - 1]))
        --last;
    return S.mid(first, last - first);
}

int CompareAZ(const QString &Left, const QString &Right)
{
    const auto fold = [](QChar C) {
        const char16_t code = C.unicode();
        // Only ASCII letters are folded, so "é" and "É" differ, and "_" sorts after the letters.
        return code >= u'a' && code <= u'z' ? char16_t(code - u'a' + u'A') : code;
    };
    const qsizetype common = std::min(Left.size(), Right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t left = fold(Left.at(i));
        const char16_t right = fold(Right.at(i));
        if (left != right)
            return left < right ? -1 : 1;
    }
    return Left.size() < Right.size() ? -1 : Left.size() > Right.size() ? 1 : 0;
}

QString EscapeMnemonics(const QString &Text)
{
    QString escaped = Text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString WithoutMnemonics(const QString &Text)
{
    QString plain;
    plain.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // Skips the mark and takes the next character untested, so "&&" leaves one "&"; a lone "&"
        // at the end stays.
        if (Text[i] == u'&' && i + 1 < Text.size())
            ++i;
        plain += Text[i];
    }
    return plain;
}
