#pragma once
// The statistics chart's categories: release field values counted per category. Text values
// are grouped without regard to letter case (the first spelling met names the category) and
// all null values form one category.

#include <QList>
#include <QString>
#include <QVariant>

class TDataModuleMain;
struct TStatsField;

struct TStatsCategory
{
    QVariant Value;
    int Count = 0;
};

enum class TStatsSortOrder { None, Ascending, Descending };

// Categories in their natural order: the null category first, then numbers by size, then
// texts alphabetically without regard to case.
QList<TStatsCategory> GroupStatsCategories(const QList<QVariant> &Values);
// Orders by count; equal counts keep their natural order. None leaves the list as it is.
void SortStatsCategories(QList<TStatsCategory> &Categories, TStatsSortOrder Order);

// The category's text: "cSEmpty" for null, the name of an ID or country code when the
// field names one (the value itself when nothing matches), otherwise the value.
QString StatsCategoryText(const TStatsField &Field, const QVariant &Value, const TDataModuleMain &Module);
