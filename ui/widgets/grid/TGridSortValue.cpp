/*
 * Values are sorted into kinds once, on construction, which keeps a folded text or a double beside
 * the original. Compare settles nulls first, then like kinds from the prepared form, and hands
 * dates and mixed kinds to CompareVariants, which works on the original values.
 */
#include "ui/widgets/grid/TGridSortValue.h"

#include <QDate>
#include <QDateTime>

TGridSortValue::TGridSortValue(const QVariant &Value) : FValue(Value)
{
    if (Value.isNull())
        return;
    switch (Value.typeId()) {
    case QMetaType::QString:
        // Folded once: comparing folded texts unit by unit is what a comparison without
        // regard to case does, folding each unit on each comparison.
        FText = Value.toString().toCaseFolded();
        // An empty text takes the kind of NULL, so the two compare as 0 and fall into one group.
        FKind = FText.isEmpty() ? TKind::Null : TKind::Text;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        FKind = TKind::Other;
        break;
    default:
        FKind = TKind::Number;
        FNumber = Value.toDouble();
    }
}

int TGridSortValue::Compare(const TGridSortValue &A, const TGridSortValue &B)
{
    const bool nullA = A.FKind == TKind::Null;
    const bool nullB = B.FKind == TKind::Null;
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    // Case-sensitive is right here, because both texts were folded by the constructor.
    if (A.FKind == TKind::Text && B.FKind == TKind::Text)
        return QString::compare(A.FText, B.FText, Qt::CaseSensitive);
    if (A.FKind == TKind::Number && B.FKind == TKind::Number)
        return A.FNumber < B.FNumber ? -1 : (B.FNumber < A.FNumber ? 1 : 0);
    return CompareVariants(A.FValue, B.FValue);
}

int TGridSortValue::CompareVariants(const QVariant &A, const QVariant &B)
{
    // One text is enough to compare both as texts: the number 10 goes before the text "9", since
    // "1" sorts before "9".
    if (A.typeId() == QMetaType::QString || B.typeId() == QMetaType::QString)
        return QString::compare(A.toString(), B.toString(), Qt::CaseInsensitive);
    if (A.typeId() == QMetaType::QDate && B.typeId() == QMetaType::QDate)
        return A.toDate() < B.toDate() ? -1 : (B.toDate() < A.toDate() ? 1 : 0);
    if (A.typeId() == QMetaType::QDateTime && B.typeId() == QMetaType::QDateTime)
        return A.toDateTime() < B.toDateTime() ? -1 : (B.toDateTime() < A.toDateTime() ? 1 : 0);
    const double a = A.toDouble(), b = B.toDouble();
    return a < b ? -1 : (b < a ? 1 : 0);
}
