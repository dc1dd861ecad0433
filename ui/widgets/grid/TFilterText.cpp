/*
 * Puts a filter tree into words, from single operators up to nested groups. FilterTreeText starts
 * at the top node, GroupText walks the groups and joins their parts with the group's word, and
 * FilterCriterionText words each condition. Captions come from the caller's CaptionOf, and fixed
 * words are fetched through GridText by key together with an English text.
 */
#include "ui/widgets/grid/TFilterText.h"

#include "ui/widgets/grid/TGridTexts.h"

#include <QStringList>

QString FilterOperatorText(TFilterOperator Operator)
{
    switch (Operator) {
    case TFilterOperator::Equal:
        return GridText("cSFilterOpEqual", "=");
    case TFilterOperator::NotEqual:
        return GridText("cSFilterOpNotEqual", "<>");
    case TFilterOperator::Less:
        return GridText("cSFilterOpLess", "<");
    case TFilterOperator::LessOrEqual:
        return GridText("cSFilterOpLessOrEqual", "<=");
    case TFilterOperator::Greater:
        return GridText("cSFilterOpGreater", ">");
    case TFilterOperator::GreaterOrEqual:
        return GridText("cSFilterOpGreaterOrEqual", ">=");
    case TFilterOperator::Between:
        return GridText("cSFilterOpBetween", "between");
    case TFilterOperator::NotBetween:
        return GridText("cSFilterOpNotBetween", "not between");
    case TFilterOperator::Like:
        return GridText("cSFilterOpLike", "like");
    case TFilterOperator::NotLike:
        return GridText("cSFilterOpNotLike", "not like");
    case TFilterOperator::Contains:
        return GridText("cSFilterOpContains", "contains");
    case TFilterOperator::BeginsWith:
        return GridText("cSFilterOpBeginsWith", "begins with");
    case TFilterOperator::EndsWith:
        return GridText("cSFilterOpEndsWith", "ends with");
    case TFilterOperator::Blank:
        return GridText("cSFilterOpBlank", "is blank");
    case TFilterOperator::NotBlank:
        return GridText("cSFilterOpNotBlank", "is not blank");
    }
    // Reached only by a value outside the enumeration, which gives an empty text.
    return {};
}

QString FilterGroupText(TFilterGroupKind Kind)
{
    return Kind == TFilterGroupKind::Or ? GridText("cSFilterOr", "OR") : GridText("cSFilterAnd", "AND");
}

// Uses the display texts, not the stored values. With the English words, Price between 5 and 10
// reads "(Price between 5 and 10)", and a blank test ends after its operator: "(Price is blank)".
QString FilterCriterionText(const TFilterCriterion &Criterion, const QString &Caption)
{
    QString text = Caption + u' ' + FilterOperatorText(Criterion.Operator);
    const int values = FilterOperatorValueCount(Criterion.Operator);
    if (values >= 1)
        text += u' ' + Criterion.DisplayText;
    if (values == 2)
        text += u' ' + GridText("cSFilterAndValue", "and") + u' ' + Criterion.DisplayText2;
    return u'(' + text + u')';
}

namespace {

QString GroupText(const TFilterNode &Group, const std::function<QString(const TFilterCriterion &)> &CaptionOf)
{
    QStringList parts;
    for (const TFilterNode &child : Group.Children) {
        // Criteria bring their own brackets; a nested group gets a pair here, which keeps its
        // extent clear: "(A = 1) AND ((B = 2) OR (C = 3))". Empty groups are passed over, or they
        // would leave "()" beside a joining word.
        if (!child.IsGroup)
            parts << FilterCriterionText(child.Criterion, CaptionOf(child.Criterion));
        else if (!child.HasNoCriteria())
            parts << u'(' + GroupText(child, CaptionOf) + u')';
    }
    return parts.join(u' ' + FilterGroupText(Group.GroupKind) + u' ');
}

} // namespace

// The top group gets no brackets around it, and without criteria it gives an empty text. CaptionOf
// is called once for each criterion.
QString FilterTreeText(const TFilterNode &Root, const std::function<QString(const TFilterCriterion &)> &CaptionOf)
{
    return Root.IsGroup ? GroupText(Root, CaptionOf) : FilterCriterionText(Root.Criterion, CaptionOf(Root.Criterion));
}
