#pragma once
// Filters as the user reads them: operator names and a whole tree as one line of text.

#include "ui/widgets/grid/TFilterCriteria.h"

#include <functional>

#include <QString>

// The operator's name in the language of the program ("=", "like", "is blank", ...).
QString FilterOperatorText(TFilterOperator Operator);
// "AND" or "OR".
QString FilterGroupText(TFilterGroupKind Kind);
// One criterion: "(Artist like %a%)"; CaptionOf names its item.
QString FilterCriterionText(const TFilterCriterion &Criterion, const QString &Caption);
// The tree: criteria joined by their group's word, inner groups in brackets.
QString FilterTreeText(const TFilterNode &Root, const std::function<QString(const TFilterCriterion &)> &CaptionOf);
