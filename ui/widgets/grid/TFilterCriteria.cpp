#include "ui/widgets/grid/TFilterCriteria.h"

#include <algorithm>
#include <atomic>

namespace {

TFilterCriterionId NextCriterionId()
{
    static std::atomic<TFilterCriterionId> LastId{0};
    return ++LastId;
}

bool IsNumber(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool ValuesEqual(const QVariant &RowValue, const QVariant &Wanted)
{
    if (RowValue.isNull() || Wanted.isNull())
        return RowValue.isNull() && Wanted.isNull();
    if (IsNumber(Wanted)) {
        bool isNumber = false;
        const double rowNumber = RowValue.toDouble(&isNumber);
        return isNumber && rowNumber == Wanted.toDouble();
    }
    return RowValue.toString().compare(Wanted.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

bool TFilterCriterion::Matches(const QVariant &RowValue, const QString &RowText) const
{
    if (Operator == TFilterOperator::Like)
        return FPattern.match(RowText).hasMatch();
    return ValuesEqual(RowValue, Value);
}

QRegularExpression TFilterCriteria::LikePattern(const QString &Pattern)
{
    QString expression;
    for (const QChar character : Pattern) {
        if (character == u'%')
            expression += QStringLiteral(".*");
        else if (character == u'_')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(character));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption |
                                  QRegularExpression::UseUnicodePropertiesOption);
}

TFilterCriterionId TFilterCriteria::Add(const QString &ItemName, const QString &FieldName,
                                        TFilterOperator Operator, const QVariant &Value,
                                        const QString &DisplayText)
{
    TFilterCriterion criterion;
    criterion.Id = NextCriterionId();
    criterion.ItemName = ItemName;
    criterion.FieldName = FieldName;
    criterion.Operator = Operator;
    criterion.Value = Value;
    criterion.DisplayText = DisplayText;
    if (Operator == TFilterOperator::Like)
        criterion.FPattern = LikePattern(Value.toString());
    FItems.push_back(std::move(criterion));
    emit Changed();
    return FItems.back().Id;
}

bool TFilterCriteria::Remove(TFilterCriterionId Id)
{
    if (Id == 0)
        return false;
    const auto found =
        std::find_if(FItems.begin(), FItems.end(), [Id](const TFilterCriterion &Item) { return Item.Id == Id; });
    if (found == FItems.end())
        return false;
    FItems.erase(found);
    emit Changed();
    return true;
}

bool TFilterCriteria::Contains(TFilterCriterionId Id) const
{
    return Id != 0 &&
           std::any_of(FItems.begin(), FItems.end(), [Id](const TFilterCriterion &Item) { return Item.Id == Id; });
}

void TFilterCriteria::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    emit Changed();
}

void TFilterCriteria::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    emit Changed();
}

