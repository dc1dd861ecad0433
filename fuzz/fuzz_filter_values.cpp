// The values a user types into the grid's filter: like patterns with "%", "_" and the "\"
// escape, keywords made into contains patterns, and wanted values compared with a row's value
// as numbers, ISO dates or texts. The first byte picks the type of the row's value (bits 0-3)
// and of the wanted values (bits 4-7); the rest is UTF-8 text: the wanted value, a newline,
// the upper end of between, a newline, the row's value (also the text the row shows).

#include "FuzzSupport.h"

#include "ui/widgets/grid/TFilterCriteria.h"

#include <QDate>
#include <QDateTime>

#include <map>

namespace {

enum class TValueType { Text, Integer, Real, Date, DateTime, Null, Count };

QVariant Typed(const QString &Text, uint8_t Selector)
{
    switch (TValueType(Selector % int(TValueType::Count))) {
    case TValueType::Integer:
        return Text.toLongLong();
    case TValueType::Real:
        return Text.toDouble();
    case TValueType::Date:
        return QDate::fromString(Text, Qt::ISODate);
    case TValueType::DateTime:
        return QDateTime::fromString(Text, Qt::ISODate);
    case TValueType::Null:
        return QVariant();
    case TValueType::Text:
    case TValueType::Count:
        break;
    }
    return Text;
}

bool Matches(TFilterOperator Operator, const QVariant &Value, const QVariant &Value2, const QVariant &RowValue,
             const QString &RowText)
{
    TFilterCriterion criterion;
    criterion.Operator = Operator;
    criterion.Value = Value;
    criterion.Value2 = Value2;
    criterion.Compile();
    return criterion.Matches(RowValue, RowText);
}

bool IsBlank(const QVariant &Value)
{
    return Value.isNull() || (Value.typeId() == QMetaType::QString && Value.toString().isEmpty());
}

// A like pattern matches as its regular expression does, whether it is read as a plain text
// test or not.
void CheckLike(const QString &Pattern, const QString &Text)
{
    const QRegularExpression expression = TFilterCriteria::LikePattern(Pattern);
    FuzzCheck(expression.isValid(), "like pattern made an invalid expression");
    if (Text.isEmpty())
        return;
    const bool expected = expression.match(Text).hasMatch();
    FuzzCheck(Matches(TFilterOperator::Like, Pattern, {}, Text, Text) == expected, "like differs from its expression");
    FuzzCheck(Matches(TFilterOperator::NotLike, Pattern, {}, Text, Text) != expected, "not like is no negation");
}

// The comparing operators agree with each other and do not depend on the side a value is on.
void CheckOrder(const QVariant &Wanted, const QVariant &Row)
{
    if (IsBlank(Wanted) || IsBlank(Row))
        return;
    std::map<TFilterOperator, bool> result;
    for (const TFilterOperator op : AllFilterOperators)
        result[op] = Matches(op, Wanted, Wanted, Row, Row.toString());
    const bool equal = result[TFilterOperator::Equal];
    FuzzCheck(equal == (result[TFilterOperator::LessOrEqual] && result[TFilterOperator::GreaterOrEqual]),
              "equal differs from less or equal and greater or equal");
    FuzzCheck(equal == result[TFilterOperator::Between], "between a value and itself differs from equal");
    FuzzCheck(equal != result[TFilterOperator::NotEqual], "not equal is no negation");
    FuzzCheck(result[TFilterOperator::Between] != result[TFilterOperator::NotBetween], "not between is no negation");
    FuzzCheck(!(result[TFilterOperator::Less] && result[TFilterOperator::GreaterOrEqual]), "less and greater or equal");
    FuzzCheck(!(result[TFilterOperator::Greater] && result[TFilterOperator::LessOrEqual]), "greater and less or equal");
    FuzzCheck(result[TFilterOperator::Less] == Matches(TFilterOperator::Greater, Row, {}, Wanted, Wanted.toString()),
              "less differs from greater with the sides swapped");
    FuzzCheck(result[TFilterOperator::LessOrEqual] ==
                  Matches(TFilterOperator::GreaterOrEqual, Row, {}, Wanted, Wanted.toString()),
              "less or equal differs from greater or equal with the sides swapped");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    if (Size == 0)
        return 0;
    const QStringList parts = QString::fromUtf8(FuzzBytes(Data + 1, Size - 1)).split(u'\n');
    const QString valueText = parts.value(0), value2Text = parts.value(1), rowText = parts.mid(2).join(u'\n');
    const QVariant value = Typed(valueText, Data[0] >> 4), value2 = Typed(value2Text, Data[0] >> 4);
    const QVariant row = Typed(rowText, Data[0] & 0x0F);

    CheckLike(valueText, rowText);
    const QString keywordPattern = TFilterCriteria::ContainsPattern(valueText);
    CheckLike(keywordPattern, rowText);
    CheckLike(keywordPattern, rowText + valueText + rowText);
    FuzzCheck(TFilterCriteria::LikePattern(keywordPattern).match(rowText + valueText + rowText).hasMatch(),
              "a keyword's pattern does not find the keyword");

    CheckOrder(value, row);
    for (const TFilterOperator op : AllFilterOperators)
        Matches(op, value, value2, row, rowText);
    return 0;
}
