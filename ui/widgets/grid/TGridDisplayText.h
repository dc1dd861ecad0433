#pragma once
// The texts the views show for stored values: track lengths, prices, group counts and the
// names behind the IDs of the dictionary columns.

#include <QString>
#include <QVariant>

struct TEditRepositoryItem;

// A length stored as a fraction of a day as "hh:nn:ss". Hours go on counting past 24 (a
// total of 25 hours is "25:00:00"), so long totals are not cut down to a time of day.
QString DaysToTimeText(double Days);

// CurrencySymbol followed directly by the price's text; an empty price shows the symbol
// alone.
QString PriceDisplayText(const QVariant &Price);

// The count of a group of the tracks view: the number with thousands separators, then
// " tracks" (1234 gives "1,234 tracks").
QString TrackGroupCountText(int Count);

// A stored value as plain text: numbers without grouping (the decimal separator of the
// locale), dates as the date boxes show them (DateDisplayText), texts as they are; NULL is
// empty.
QString PlainValueText(const QVariant &Value);

// True for a list of pictures without descriptions (the rating): the views show its picture
// alone, so wherever only text can go its stored number stands for it.
bool ShowsPictureOnly(const TEditRepositoryItem *Item);

// The text an editor item shows for Value: the dictionary name of a lookup item (empty
// when the ID is unknown), the description of an image combo item, the time of a time
// item; other kinds show the plain text.
QString EditorItemText(const TEditRepositoryItem &Item, const QVariant &Value);
