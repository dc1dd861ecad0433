#include "core/uStringUtils.h"

#include "core/uFormat.h"

QVariant VarIIF(bool Condition, const QVariant &A, const QVariant &B)
{
    return Condition ? A : B;
}

QVariant StrToVarNullIfBlank(const QString &S)
{
    if (TrimBlanks(S).isEmpty())
        return QVariant();
    return QVariant(S);
}

QString SecondsToMinSec(int Seconds)
{
    return FormatArgs("%d:%.2d", Seconds / 60, Seconds % 60);
}

QString TrimBlanks(const QString &S)
{
    const auto isBlank = [](QChar C) { return C.unicode() <= 0x20; };
    qsizetype first = 0;
    qsizetype last = S.size();
    while (first < last && isBlank(S[first]))
        ++first;
    while (last > first && isBlank(S[last - 1]))
        --last;
    return S.mid(first, last - first);
}
