/*
 * Finds a statistics field by a linear scan over the table and builds its grouping query as text,
 * since SQL cannot bind a column name as a parameter.
 */
#include "core/uStatsFields.h"

const TStatsField *FindStatsField(const QString &FieldName)
{
    for (const TStatsField &field : StatsFields) {
        if (FieldName == QLatin1StringView(field.Field.data(), qsizetype(field.Field.size())))
            return &field;
    }
    return nullptr;
}

QString StatsGroupSql(const TStatsField &Field)
{
    const QString name = QString::fromLatin1(Field.Field.data(), qsizetype(Field.Field.size()));
    return QStringLiteral("SELECT %1, COUNT(*) as Amount FROM Releases GROUP BY %1").arg(name);
}
