/*
 * Counts field values per category and turns a category into its display text. Grouping reduces
 * each value to a key that serves twice: hashed to find a category already opened, and ordered to
 * sort the result. Sorting by count is a separate later step that builds on the order grouping has
 * produced. The text step reads the ID tables and the country list of the data module and falls
 * back to the raw value.
 */
#include "core/uStatsCategories.h"

#include <algorithm>
#include <numeric>

#include <QHash>

#include "core/dmMain.h"
#include "core/uStatsFields.h"
#include "core/uZRStrings.h"
#include "core/uZRTypes.h"

namespace {

// The grouping identity of a value: null, a number, or case-folded text (in this order).
struct TCategoryKey
{
    // 0 for null, 1 for a number, 2 for text; the size of these values decides the order of the
    // three groups.
    int Kind = 0;
    double Number = 0;
    QString Text;

    friend bool operator==(const TCategoryKey &A, const TCategoryKey &B)
    {
        return A.Kind == B.Kind && A.Number == B.Number && A.Text == B.Text;
    }
    friend bool operator<(const TCategoryKey &A, const TCategoryKey &B)
    {
        if (A.Kind != B.Kind)
            return A.Kind < B.Kind;
        // Two null keys compare their empty texts, so neither is less than the other, as sorting
        // requires.
        return A.Kind == 1 ? A.Number < B.Number : A.Text < B.Text;
    }
    friend size_t qHash(const TCategoryKey &Key, size_t Seed = 0)
    {
        return qHashMulti(Seed, Key.Kind, Key.Number, Key.Text);
    }
};

// Types outside this list, dates among them, are grouped by their text.
bool IsNumber(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

TCategoryKey CategoryKey(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull())
        return {};
    // Numbers of different types meet as double: integer 5 and 5.0 share a category, while the
    // text "5" has its own.
    if (IsNumber(Value))
        return {1, Value.toDouble(), {}};
    // "ABBA" and "Abba" both become "abba". An empty text that is not null stays apart from the
    // null category.
    return {2, 0, Value.toString().toCaseFolded()};
}

const THashStringTable *LookupTable(TStatsLookup Lookup, const TDataModuleMain &Module)
{
    switch (Lookup) {
    case TStatsLookup::MediaTypes: return Module.FMediaTypes.get();
    case TStatsLookup::Statuses: return Module.FStatuses.get();
    case TStatsLookup::Conditions: return Module.FConditions.get();
    case TStatsLookup::Genres: return Module.FGenres.get();
    case TStatsLookup::Locations: return Module.FLocations.get();
    case TStatsLookup::Channels: return Module.FChannels.get();
    case TStatsLookup::None: case TStatsLookup::Countries: break;
    }
    return nullptr;
}

// The code must match exactly, letter case included; a missing repository item or an unknown code
// gives the code itself.
QString CountryText(const QVariant &Value, const TDataModuleMain &Module)
{
    const TEditRepositoryItem *item = Module.cxEditRepository.Find(QStringLiteral("ImageComboBoxItemCountries"));
    if (item) {
        const QString code = Value.toString();
        for (const TImageComboItem &country : item->Items) {
            if (country.Value.toString() == code)
                return country.Description;
        }
    }
    return Value.toString();
}

} // namespace

QList<TStatsCategory> GroupStatsCategories(const QList<QVariant> &Values)
{
    QList<TStatsCategory> categories;
    QList<TCategoryKey> keys;
    QHash<TCategoryKey, qsizetype> indexOf;
    for (const QVariant &value : Values) {
        const TCategoryKey key = CategoryKey(value);
        const auto found = indexOf.constFind(key);
        if (found != indexOf.constEnd()) {
            ++categories[*found].Count;
            continue;
        }
        // The size before the append is the index the new category gets; keys and categories grow
        // in step, so one index serves both.
        indexOf.insert(key, categories.size());
        keys.append(key);
        categories.append({value.isNull() ? QVariant() : value, 1});
    }
    // Sorts indexes instead of the categories, because the keys lie in a parallel list. "Rock",
    // null, "ROCK", 3 gives Rock (2), null (1), 3 (1) and the order 1, 2, 0: null, 3, Rock.
    QList<qsizetype> order(categories.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&keys](qsizetype A, qsizetype B) { return keys[A] < keys[B]; });
    QList<TStatsCategory> sorted;
    sorted.reserve(categories.size());
    for (qsizetype index : order)
        sorted.append(categories[index]);
    return sorted;
}

void SortStatsCategories(QList<TStatsCategory> &Categories, TStatsSortOrder Order)
{
    if (Order == TStatsSortOrder::None)
        return;
    const bool ascending = Order == TStatsSortOrder::Ascending;
    // Descending has its own strict comparison; reversing an ascending result would also reverse
    // categories with equal counts.
    std::stable_sort(Categories.begin(), Categories.end(), [ascending](const TStatsCategory &A, const TStatsCategory &B) {
        return ascending ? A.Count < B.Count : A.Count > B.Count;
    });
}

QString StatsCategoryText(const TStatsField &Field, const QVariant &Value, const TDataModuleMain &Module)
{
    if (!Value.isValid() || Value.isNull())
        return Translate(QStringLiteral("cSEmpty"));
    // Countries have no ID table, so they must be handled before LookupTable, which returns
    // nullptr for them.
    if (Field.Lookup == TStatsLookup::Countries)
        return CountryText(Value, Module);
    if (const THashStringTable *table = LookupTable(Field.Lookup, Module)) {
        bool ok = false;
        const qint32 id = Value.toInt(&ok);
        // A failed conversion leaves id at 0, so the table is asked only when ok is set; otherwise
        // any text could take the name of entry 0.
        if (const THashString *entry = ok ? table->FindById(id) : nullptr)
            return entry->Name;
    }
    return Value.toString();
}
