/*
 * Turns stored values into the texts shown for them. EditorItemText chooses by the item's kind: a
 * lookup goes through LookupText to a dictionary or else to an index over the list's own data set,
 * an image combo value is matched against the item's entries, a time is formatted, and kinds
 * without a case of their own end in PlainValueText, which PriceDisplayText uses too. An ID or
 * entry without a match gives an empty text, not an error.
 */
#include "ui/widgets/grid/TGridDisplayText.h"

#include "core/dmMain.h"
#include "core/uDateText.h"
#include "core/uEditRepository.h"
#include "core/uFormat.h"
#include "core/uTypes.h"
#include "core/uZRTypes.h"
#include "ui/widgets/grid/TLookupIndex.h"

#include <cmath>

#include <QDate>
#include <QLocale>

namespace {

// The seven ID/name dictionaries of the database module by the data source of the lookup.
const THashStringTable *DictionaryOfSource(const QString &ListSource)
{
    if (!DataModuleMain)
        return nullptr;
    // Holds the addresses of the owning pointers, so get() reads the table that exists at this
    // call. A null result, for another source or for a table not created, sends LookupText on to
    // LookupInDataSource.
    const std::pair<const char *, const std::unique_ptr<THashStringTable> *> dictionaries[] = {
        {"dsMediaTypes", &DataModuleMain->FMediaTypes}, {"dsStatuses", &DataModuleMain->FStatuses},
        {"dsConditions", &DataModuleMain->FConditions}, {"dsGenres", &DataModuleMain->FGenres},
        {"dsLocations", &DataModuleMain->FLocations},   {"dsChannels", &DataModuleMain->FChannels},
        {"dsInstruments", &DataModuleMain->FInstruments}};
    for (const auto &[source, table] : dictionaries) {
        if (ListSource == QLatin1String(source))
            return table->get();
    }
    return nullptr;
}

// Lists without a dictionary (friends, releases) are looked up through an index of their
// rows.
QString LookupInDataSource(const TLookupSettings &Lookup, const QVariant &Key)
{
    TDataSetModel *source = DataModuleMain ? DataModuleMain->DataSourceByName(Lookup.ListSource) : nullptr;
    if (!source)
        return {};
    return TLookupIndex::Of(*source->DataSet(), Lookup.KeyField, Lookup.ListField).Text(Key.toLongLong());
}

QString LookupText(const TLookupSettings &Lookup, const QVariant &Value)
{
    // toInt gives 0 for text that is no number; without the flag such a value would be looked up
    // as ID 0.
    bool isNumber = false;
    const int id = Value.toInt(&isNumber);
    if (Value.isNull() || !isNumber)
        return {};
    if (const THashStringTable *dictionary = DictionaryOfSource(Lookup.ListSource)) {
        // The dictionary has the last word: an ID it lacks shows empty and is not searched for in
        // the data source.
        const THashString *entry = dictionary->FindById(id);
        return entry ? entry->Name : QString();
    }
    return LookupInDataSource(Lookup, Value);
}

QString ImageComboText(const TEditRepositoryItem &Item, const QVariant &Value)
{
    if (!Item.ShowDescriptions)
        return {};
    const QString text = Value.toString();
    for (const TImageComboItem &entry : Item.Items) {
        // Compared as text, so a stored number 3 matches an entry holding "3"; the first match
        // wins.
        if (entry.Value.toString() == text)
            return entry.Description;
    }
    return {};
}

} // namespace

bool ShowsPictureOnly(const TEditRepositoryItem *Item)
{
    return Item && Item->Kind == TEditItemKind::ImageComboBox && !Item->ShowDescriptions;
}

QString DaysToTimeText(double Days)
{
    if (!std::isfinite(Days))
        return {};
    // Milliseconds first, then whole seconds: a length stored as 224.9999 s shows 225 s.
    const qint64 seconds = std::llround(std::fabs(Days) * 86400000.0) / 1000;
    // Only the hours have no upper limit: 90061 seconds give 25, then 1501 % 60 = 1, then 1, shown
    // as "25:01:01".
    return Format(QStringLiteral("%.2d:%.2d:%.2d"),
                  {seconds / 3600, (seconds / 60) % 60, seconds % 60});
}

QString PriceDisplayText(const QVariant &Price)
{
    return CurrencySymbol + PlainValueText(Price);
}

QString TrackGroupCountText(int Count)
{
    return Format(QStringLiteral("%.0n tracks"), {Count});
}

QString PlainValueText(const QVariant &Value)
{
    if (Value.isNull())
        return {};
    switch (Value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // QString::number writes a point whatever the locale, hence the replacement below. Fifteen
        // digits hide binary rounding: 0.1 + 0.2 gives 0.3.
        QString text = QString::number(Value.toDouble(), 'g', 15);
        return text.replace(u'.', QLocale().decimalPoint());
    }
    case QMetaType::QDate:
        return DateDisplayText(Value.toDate());
    case QMetaType::QDateTime:
        return DateDisplayText(Value.toDateTime().date()) + u' ' +
               QLocale().toString(Value.toDateTime().time(), QLocale::ShortFormat);
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Without this case toString would decode the raw bytes as text.
    case QMetaType::QByteArray:
        return {};
    default:
        return Value.toString();
    }
}

QString EditorItemText(const TEditRepositoryItem &Item, const QVariant &Value)
{
    switch (Item.Kind) {
    case TEditItemKind::LookupComboBox:
        return LookupText(Item.Lookup, Value);
    case TEditItemKind::ImageComboBox:
        return ImageComboText(Item, Value);
    case TEditItemKind::TimeEdit:
        return Value.isNull() ? QString() : DaysToTimeText(Value.toDouble());
    case TEditItemKind::Image:
        return {};
    default:
        return PlainValueText(Value);
    }
}
