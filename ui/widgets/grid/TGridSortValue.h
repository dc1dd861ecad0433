#pragma once
// A value of a column as the views order and group it: NULL and empty texts first, texts
// without regard to letter case (a number or date against a text by its text), dates by
// date, the rest by number. Taken apart once, so that comparing it costs little: a sort
// compares each value many times.

#include <QString>
#include <QVariant>

class TGridSortValue
{
public:
    TGridSortValue() = default;
    explicit TGridSortValue(const QVariant &Value);

    // Negative, 0 or positive as A goes before, with or after B.
    static int Compare(const TGridSortValue &A, const TGridSortValue &B);

private:
    enum class TKind : quint8 { Null, Text, Number, Other };
    // Values of differing kinds, and dates.
    static int CompareVariants(const QVariant &A, const QVariant &B);

    TKind FKind = TKind::Null;
    double FNumber = 0;
    QString FText; // folded to one letter case
    QVariant FValue;
};
