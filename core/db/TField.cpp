/*
 * Converts values between what a program assigns, what a typed field holds and what is written to
 * storage. Convert is strict and throws EDatabaseError for a value that does not fit, while
 * FromStorage is lenient and returns a stored value unchanged when it cannot be read as the
 * field's type, so number and boolean readers check again. The field holds no value itself: Value
 * and SetValue pass to the data set, and the typed accessors are built on these two.
 */
#include "core/db/TField.h"

#include "core/db/EDatabaseError.h"
#include "core/db/TDataSet.h"
#include "core/db/uDBTexts.h"
#include "core/uDateTime.h"
#include "core/uFormat.h"

#include <cmath>
#include <limits>
#include <optional>

#include <QRegularExpression>

namespace {

// Used for parsing, for display in AsString and for writing in ToStorage, so a change here also
// changes what is stored. It has no milliseconds, so they are dropped on writing.
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Used once toLongLong has failed, to tell a number with too many digits from text that is no
// number.
const QRegularExpression WholeNumberText(QStringLiteral("^[+-]?[0-9]+$"));

bool IsTextValue(const QVariant &Value)
{
    return Value.typeId() == QMetaType::QString;
}

// Blank text counts as false, and an unknown word gives nullopt so that the caller decides:
// AsBoolean and Convert throw, FromStorage keeps the stored text. Convert turns blank text into
// NULL before it gets this far.
std::optional<bool> BooleanFromText(const QString &Text)
{
    const QString text = Text.trimmed().toLower();
    if (text == u"true" || text == u"t" || text == u"1" || text == u"yes" || text == u"y")
        return true;
    if (text == u"false" || text == u"f" || text == u"0" || text == u"no" || text == u"n" || text.isEmpty())
        return false;
    return std::nullopt;
}

// Tries the ISO form first, then DateTimeFormat, and last the first ten characters alone as a date
// at midnight, so a readable date with an unreadable time after it still gives the day. The result
// is invalid when all three fail, and the callers test for that.
QDateTime DateTimeFromText(const QString &Text)
{
    const QString text = Text.trimmed();
    QDateTime result = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!result.isValid())
        result = QDateTime::fromString(text, DateTimeFormat);
    if (!result.isValid()) {
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        if (date.isValid())
            result = QDateTime(date, QTime(0, 0));
    }
    return result;
}

// A date field's text: nearly always a bare date, read as one without first building a local
// date-time, whose time-zone look-up costs more than the rest of reading the row.
QDate DateFromText(const QString &Text)
{
    const QString text = Text.trimmed();
    // Ten characters is the length of yyyy-MM-dd; other lengths, and ten characters that are no
    // date, take the slower path.
    if (text.size() == 10) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            return date;
    }
    return DateTimeFromText(text).date();
}

[[noreturn]] void ThrowConversion(const TField &Field, const QVariant &Value)
{
    throw EDatabaseError(Field.InvalidValueText(Value.toString()));
}

// Every type except ftInteger gets the 64-bit bounds, so the result means something just for the
// whole-number types.
qint64 MinimumOf(TFieldType Type)
{
    return Type == ftInteger ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint64>::min();
}

qint64 MaximumOf(TFieldType Type)
{
    return Type == ftInteger ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint64>::max();
}

// Takes the number as text because it may be too large for any integer type used here.
[[noreturn]] void ThrowOutOfRange(const TField &Field, const QString &Value)
{
    const QString text = DBText("cSDBNumberOutOfRange", "The number %s does not fit the field \"%s\": it takes whole "
                                                        "numbers from %s to %s.");
    throw EDatabaseError(FormatArgs(text, Value, Field.DisplayLabel(), QString::number(MinimumOf(Field.DataType())),
                                    QString::number(MaximumOf(Field.DataType()))));
}

// A 64-bit float holds every whole number up to 2^53 exactly; beyond, the bounds of the
// 64-bit range are compared as the floats next to them.
constexpr double LargeIntLimit = 9223372036854775808.0; // 2^63

std::optional<qint64> RoundedWhole(double Value)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(Value);
    // The upper bound is exclusive because 2^63 is one more than the largest qint64, while -2^63
    // is exactly the smallest. Casting a float outside these bounds would be undefined behaviour,
    // so the test must come first.
    if (!(rounded >= -LargeIntLimit && rounded < LargeIntLimit))
        return std::nullopt; // also NaN
    return qint64(rounded);
}

} // namespace

// The tests run from exact names to looser substring matches, and the first hit wins, so their
// order is part of the result. Letter case does not matter, and a name that matches nothing gives
// ftUnknown.
TFieldType FieldTypeFromDeclType(const QString &DeclType, int &Size)
{
    Size = 0;
    QString type = DeclType.trimmed().toUpper();
    const int bracket = type.indexOf(u'(');
    if (bracket >= 0) {
        const int close = type.indexOf(u')', bracket);
        // Only the part before the first comma counts, so "decimal(10,2)" gives Size 10 and the
        // type name DECIMAL. A length that is no number gives 0.
        Size = type.mid(bracket + 1, close - bracket - 1).section(u',', 0, 0).trimmed().toInt();
        type = type.left(bracket).trimmed();
    }
    if (type.isEmpty())
        return ftUnknown;
    if (type.contains(u"BOOL"))
        return ftBoolean;
    if (type == u"BIGINT" || type == u"INT64" || type == u"LARGEINT")
        return ftLargeInt;
    // Takes in INTEGER, SMALLINT and the like. BIGINT, INT64 and LARGEINT contain INT as well, so
    // they must be tested above or they would be limited to 32 bits.
    if (type.contains(u"INT"))
        return ftInteger;
    if (type == u"DATETIME" || type == u"TIMESTAMP")
        return ftDateTime;
    if (type == u"DATE")
        return ftDate;
    if (type == u"REAL" || type == u"FLOAT" || type.startsWith(u"DOUBLE") || type == u"NUMERIC"
        || type == u"DECIMAL" || type == u"MONEY" || type == u"CURRENCY")
        return ftFloat;
    // The length decides between short and long text: "nvarchar(200)" becomes ftWideString with
    // Size 200, a plain "varchar" becomes ftWideMemo.
    if (type.contains(u"CHAR"))
        return Size > 0 ? ftWideString : ftWideMemo;
    if (type.contains(u"TEXT") || type == u"CLOB" || type == u"MEMO")
        return ftWideMemo;
    if (type.contains(u"BLOB") || type.contains(u"BINARY") || type == u"IMAGE")
        return ftBlob;
    return ftUnknown;
}

TField::TField(TDataSet &DataSet, const QString &FieldName) : FDataSet(DataSet), FFieldName(FieldName) {}

void TField::SetDataType(TFieldType Type, int Size)
{
    FDataType = Type;
    FSize = Size;
    FTypeFixed = true;
}

bool TField::IsText() const
{
    switch (FDataType) {
    case ftString: case ftWideString: case ftMemo: case ftWideMemo:
        return true;
    default:
        return false;
    }
}

QString TField::DisplayLabel() const
{
    return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel;
}

QString TField::InvalidValueText(const QString &Text) const
{
    return InvalidValueText(Text, DisplayLabel());
}

QString TField::InvalidValueText(const QString &Text, const QString &Label)
{
    return QStringLiteral("\"%1\" is not a valid value for the field \"%2\".").arg(Text, Label);
}

void TField::SetDisplayLabel(const QString &Label)
{
    if (FDisplayLabel == Label)
        return;
    FDisplayLabel = Label;
    // The signal is handed to Notify as a callback, which leaves it to the data set whether and
    // when it is emitted. The early return above keeps an unchanged label from causing it.
    FDataSet.Notify([this] { emit FDataSet.FieldsChanged(); });
}

// The second flag records that the value was set explicitly, so a deliberate false can be told
// from the untouched default. SetReadOnly and SetComputed work the same way.
void TField::SetRequired(bool Value)
{
    FRequired = Value;
    FRequiredSet = true;
}

void TField::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    FReadOnlySet = true;
}

void TField::SetComputed(bool Value)
{
    FComputed = Value;
    FComputedSet = true;
}

QVariant TField::Value() const
{
    return FDataSet.FieldValue(*this);
}

void TField::SetValue(const QVariant &Value)
{
    FDataSet.SetFieldValue(*this, Value);
}

// An empty text is a valid QVariant and so is not NULL here.
bool TField::IsNull() const
{
    return !Value().isValid();
}

void TField::Clear()
{
    SetValue(QVariant());
}

// NULL and an empty text both come back empty; ask IsNull to tell them apart.
QString TField::AsString() const
{
    const QVariant value = Value();
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 shows as 0.3,
        // not as 0.30000000000000004.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(DateTimeFormat);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

void TField::SetAsString(const QString &Value)
{
    SetValue(Value);
}

// Reads through AsLargeInt because FromStorage may have kept a 64-bit number in a 32-bit field; a
// plain cast would wrap it.
int TField::AsInteger() const
{
    const qint64 value = AsLargeInt();
    if (value < MinimumOf(ftInteger) || value > MaximumOf(ftInteger))
        ThrowOutOfRange(*this, QString::number(value));
    return int(value);
}

qint64 TField::AsLargeInt() const
{
    const QVariant value = Value();
    if (!value.isValid())
        return 0;
    // Floats go through RoundedWhole so that NaN or a value beyond 64 bits raises an error instead
    // of giving an arbitrary number. NULL has already returned 0 above.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const std::optional<qint64> result = RoundedWhole(value.toDouble());
        if (!result)
            ThrowConversion(*this, value);
        return *result;
    }
    bool ok = false;
    const qint64 result = value.toLongLong(&ok);
    if (!ok)
        ThrowConversion(*this, value);
    return result;
}

// Separates input that is no number from a number that does not fit, since the two get different
// messages. A number too large even for 64 bits leaves number empty, and the last check reports
// it. For an ftInteger field "12x" is an invalid value, while "3000000000" parses but exceeds
// 2147483647 and is out of range.
qint64 TField::WholeNumber(const QVariant &Value) const
{
    std::optional<qint64> number;
    QString shown = Value.toString().trimmed();
    if (Value.typeId() == QMetaType::Double || Value.typeId() == QMetaType::Float) {
        const double value = Value.toDouble();
        // NaN is no number at all, whereas infinity goes on, gets nothing from RoundedWhole and is
        // reported as out of range.
        if (std::isnan(value))
            ThrowConversion(*this, Value);
        number = RoundedWhole(value);
        shown = QString::number(value, 'f', 0);
    } else if (Value.typeId() == QMetaType::ULongLong) {
        // Compared before the cast: a larger unsigned value would turn negative and could then
        // pass the range check.
        if (Value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            number = qint64(Value.toULongLong());
    } else {
        bool ok = false;
        const qlonglong whole = IsTextValue(Value) ? shown.toLongLong(&ok) : Value.toLongLong(&ok);
        if (ok)
            number = whole;
        else if (!WholeNumberText.match(shown).hasMatch())
            ThrowConversion(*this, Value);
        // else digits beyond the 64-bit range: a number too large, not a typing error
    }
    if (!number || *number < MinimumOf(FDataType) || *number > MaximumOf(FDataType))
        ThrowOutOfRange(*this, shown);
    return *number;
}

double TField::AsFloat() const
{
    const QVariant value = Value();
    if (!value.isValid())
        return 0;
    bool ok = false;
    const double result = value.toDouble(&ok);
    if (!ok)
        ThrowConversion(*this, value);
    return result;
}

void TField::SetAsFloat(double Value)
{
    SetValue(Value);
}

bool TField::AsBoolean() const
{
    const QVariant value = Value();
    // Text is parsed here because QVariant::toBool takes nearly every non-empty text as true, "no"
    // included.
    if (IsTextValue(value)) {
        const auto result = BooleanFromText(value.toString());
        if (!result)
            ThrowConversion(*this, value);
        return *result;
    }
    return value.isValid() && value.toBool();
}

void TField::SetAsBoolean(bool Value)
{
    SetValue(Value);
}

// NULL and text that is no date come back as an invalid QDate; unlike the number readers, this one
// does not throw for them.
QDate TField::AsDate() const
{
    const QVariant value = Value();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return value.toDate();
}

void TField::SetAsDate(const QDate &Value)
{
    // A QVariant holding an invalid QDate is itself still valid and would not count as NULL, so it
    // is replaced by an empty one.
    SetValue(Value.isValid() ? QVariant(Value) : QVariant());
}

QByteArray TField::AsBytes() const
{
    const QVariant value = Value();
    if (IsTextValue(value))
        return value.toString().toUtf8();
    return value.toByteArray();
}

void TField::SetAsBytes(const QByteArray &Value)
{
    SetValue(Value);
}

// A value that cannot be read as the field's type is returned as stored, so a row written by
// another program can still be shown. Callers therefore cannot count on the result having the type
// that DataType promises.
QVariant TField::FromStorage(const QVariant &Stored) const
{
    if (!Stored.isValid())
        return {};
    const bool text = IsTextValue(Stored);
    switch (FDataType) {
    case ftInteger: case ftLargeInt: {
        // A number another program stored beyond the field's range reads as stored (in a
        // wider type), never wrapped.
        std::optional<qint64> number;
        if (Stored.typeId() == QMetaType::Double) {
            number = RoundedWhole(Stored.toDouble());
        } else {
            bool ok = false;
            const qlonglong whole = text ? Stored.toString().trimmed().toLongLong(&ok) : Stored.toLongLong(&ok);
            if (ok)
                number = whole;
        }
        if (!number)
            return Stored;
        // A stored 42 in an ftInteger field becomes an int; 3000000000 fails this test and leaves
        // as a qlonglong, which AsInteger then refuses.
        if (FDataType == ftInteger && *number >= MinimumOf(ftInteger) && *number <= MaximumOf(ftInteger))
            return QVariant(int(*number));
        return QVariant(qlonglong(*number));
    }
    case ftFloat: case ftSingle: {
        bool ok = false;
        const double number = Stored.toDouble(&ok);
        if (!ok)
            return Stored;
        // Going through float rounds to 32-bit precision, but the QVariant holds a double either
        // way. Convert does the same, so an assigned value and the same value read back agree.
        return FDataType == ftSingle ? QVariant(double(float(number))) : QVariant(number);
    }
    case ftBoolean: {
        if (!text)
            return QVariant(Stored.toDouble() != 0);
        const auto value = BooleanFromText(Stored.toString());
        return value ? QVariant(*value) : Stored;
    }
    case ftDate: {
        // Text is parsed as a date; anything else is taken as a number in the form
        // DoubleToDateTime reads.
        const QDate value = text ? DateFromText(Stored.toString()) : DoubleToDateTime(Stored.toDouble()).date();
        return value.isValid() ? QVariant(value) : Stored;
    }
    case ftDateTime: {
        const QDateTime value = text ? DateTimeFromText(Stored.toString()) : DoubleToDateTime(Stored.toDouble());
        return value.isValid() ? QVariant(value) : Stored;
    }
    case ftString: case ftWideString: case ftMemo: case ftWideMemo:
        if (Stored.typeId() == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(Stored.toByteArray()));
        if (Stored.typeId() == QMetaType::Double)
            return QVariant(QString::number(Stored.toDouble(), 'g', 15));
        return QVariant(Stored.toString());
    case ftBlob:
        return text ? QVariant(Stored.toString().toUtf8()) : QVariant(Stored.toByteArray());
    case ftUnknown:
        break;
    }
    return Stored;
}

// Chooses by the type of the value, not by the field's, so the value should have been through
// Convert first: a bare QDate given to an ftDateTime field would be written without a time.
QVariant TField::ToStorage(const QVariant &Value) const
{
    if (!Value.isValid())
        return {};
    switch (Value.typeId()) {
    case QMetaType::Bool:
        return QVariant(qlonglong(Value.toBool() ? 1 : 0));
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        return QVariant(Value.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return QVariant(Value.toDouble());
    case QMetaType::QDate:
        return QVariant(Value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        return QVariant(Value.toDateTime().toString(DateTimeFormat));
    case QMetaType::QByteArray:
        // An empty picture or text blob is no value at all.
        return Value.toByteArray().isEmpty() ? QVariant() : Value;
    default:
        return QVariant(Value.toString());
    }
}

QVariant TField::Convert(const QVariant &Value) const
{
    // A QVariant can carry a type and yet hold no value, which counts as NULL just like an invalid
    // one.
    if (!Value.isValid() || Value.isNull())
        return {};
    const bool text = IsTextValue(Value);
    // Two spaces become NULL in an ftInteger field, but stay two spaces in a text field or one of
    // unknown type.
    if (text && Value.toString().trimmed().isEmpty() && !IsText() && FDataType != ftUnknown)
        return {};
    switch (FDataType) {
    case ftInteger: case ftLargeInt: {
        const qint64 number = WholeNumber(Value);
        return FDataType == ftInteger ? QVariant(int(number)) : QVariant(qlonglong(number));
    }
    case ftFloat: case ftSingle: {
        bool ok = false;
        const double number = text ? Value.toString().trimmed().toDouble(&ok) : Value.toDouble(&ok);
        if (!ok)
            ThrowConversion(*this, Value);
        return FDataType == ftSingle ? QVariant(double(float(number))) : QVariant(number);
    }
    case ftBoolean: {
        if (!text)
            return QVariant(Value.toBool());
        const auto result = BooleanFromText(Value.toString());
        if (!result)
            ThrowConversion(*this, Value);
        return QVariant(*result);
    }
    // Both types share one path: a bare date gets midnight, and for ftDate the time is cut off
    // again at the end.
    case ftDate: case ftDateTime: {
        QDateTime result;
        if (Value.typeId() == QMetaType::QDate)
            result = QDateTime(Value.toDate(), QTime(0, 0));
        else if (Value.typeId() == QMetaType::QDateTime)
            result = Value.toDateTime();
        else if (text)
            result = DateTimeFromText(Value.toString());
        else
            result = DoubleToDateTime(Value.toDouble());
        if (!result.isValid())
            ThrowConversion(*this, Value);
        return FDataType == ftDate ? QVariant(result.date()) : QVariant(result);
    }
    case ftString: case ftWideString: case ftMemo: case ftWideMemo:
        if (Value.typeId() == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(Value.toByteArray()));
        return QVariant(Value.toString());
    case ftBlob:
        return text ? QVariant(Value.toString().toUtf8()) : QVariant(Value.toByteArray());
    case ftUnknown:
        break;
    }
    return Value;
}
