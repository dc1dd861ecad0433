/*
 * Offers registry-style reads and writes on top of TSettingsStore, with one store file for each of
 * the two supported root keys. A write turns a QVariant into a TStoredValue in ToStoredValue, and
 * WriteStoredValue passes it on or drops it. A read fetches the TStoredValue through
 * ReadStoredValue and decodes it in FromStoredValue, so the two conversions must stay mirrors of
 * one another. The kind itself is not stored: currency, float and dates all become eight binary
 * bytes and have to be read with the kind they were written with.
 */
#include "core/uRegistry.h"

#include "core/uDateTime.h"

#include <cmath>
#include <limits>
#include <optional>

#include <QStandardPaths>
#include <QtEndian>

namespace {

// Keeps four decimal places: 12.34 is stored as 123400. A different scale would misread the
// currency values already in a store.
constexpr double CurrencyScale = 10000.0;
constexpr double MaxCurrency = 922337203685477.0; // the largest amount whose scaled value fits 64 bits

// Gives no store for an unknown root or when there is no configuration folder. Building a
// TSettingsStore only keeps the file name; the file is first touched by the operation called on
// it.
std::optional<TSettingsStore> StoreOf(HKEY RootKey)
{
    const QString fileName = RegistryStoreFileName(RootKey);
    if (fileName.isEmpty())
        return std::nullopt;
    return TSettingsStore(fileName);
}

// An unknown root, a missing file, key or value and a store that cannot be read all end as
// nullopt, so callers fall back to their default in each case.
std::optional<TStoredValue> ReadStoredValue(HKEY RootKey, const QString &Key, const QString &Name)
{
    const auto store = StoreOf(RootKey);
    return store ? store->ReadValue(Key, Name) : std::nullopt;
}

// ---- Representations ------------------------------------------------------------------

TStoredValue StringValue(const QString &Text)
{
    TStoredValue value;
    value.Type = svtString;
    value.Text = Text;
    return value;
}

TStoredValue IntegerValue(qint32 Number)
{
    TStoredValue value;
    value.Type = svtInteger;
    value.Number = Number;
    return value;
}

TStoredValue BinaryValue(const QByteArray &Bytes)
{
    TStoredValue value;
    value.Type = svtBinary;
    value.Bytes = Bytes;
    return value;
}

// The byte order is fixed to little-endian, so the stored bytes do not depend on the machine: the
// qint64 123400 (hex 1E208) becomes 08 E2 01 and five zero bytes.
template <typename T>
TStoredValue EightByteValue(T Number)
{
    static_assert(sizeof(T) == 8);
    QByteArray bytes(8, '\0');
    qToLittleEndian(Number, bytes.data());
    return BinaryValue(bytes);
}

// Reads eight bytes without looking at the length; Require must have checked the size first.
template <typename T>
T FromEightBytes(const QByteArray &Bytes)
{
    return qFromLittleEndian<T>(Bytes.constData());
}

// The text form of a value of any type: binary data decodes as the system's 8-bit text (UTF-8).
QString RegistryReadAsString(const std::optional<TStoredValue> &Value)
{
    if (!Value)
        return {};
    switch (Value->Type) {
    // An expandable string comes back as stored, with its variables not replaced.
    case svtString:
    case svtExpandString:
        return Value->Text;
    case svtInteger:
        return QString::number(Value->Number);
    case svtBinary:
        return QString::fromUtf8(Value->Bytes);
    }
    return {};
}

// ---- Conversions of variants ------------------------------------------------------------

std::optional<double> ToDouble(const QVariant &Value)
{
    // Text that parses as a number is accepted too. NaN and infinity are refused, so they reach
    // neither the rounding of currency nor the store.
    bool ok = false;
    const double number = Value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Gives a date as a count of days with the time of day as the fraction. An invalid date or time
// gives nullopt, which ends as a write that does nothing.
std::optional<double> ToDateDouble(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::QDateTime:
        if (!Value.toDateTime().isValid())
            return std::nullopt;
        return DateTimeToDouble(Value.toDateTime());
    case QMetaType::QDate:
        if (!Value.toDate().isValid())
            return std::nullopt;
        // A bare date counts as midnight of that day.
        return DateTimeToDouble(QDateTime(Value.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        if (!Value.toTime().isValid())
            return std::nullopt;
        // A bare time has no day part, only the fraction: 06:00 is 21,600,000 ms / 86,400,000 =
        // 0.25.
        return Value.toTime().msecsSinceStartOfDay() / 86400000.0;
    // Other types must convert to a number, which is taken as a finished day count.
    default:
        return ToDouble(Value);
    }
}

// Converts for writing; nullopt means the variant does not fit the kind, and WriteStoredValue then
// leaves the earlier value in place.
std::optional<TStoredValue> ToStoredValue(const QVariant &Value, TRegDataKind Kind)
{
    if (!Value.isValid() || Value.isNull())
        return std::nullopt;
    switch (Kind) {
    case rdkString:
        if (!Value.canConvert<QString>())
            return std::nullopt;
        return StringValue(Value.toString());
    case rdkInteger: {
        bool ok = false;
        // Goes through 64 bits so that a number too large for the 32-bit form is refused instead
        // of wrapped: 2147483648 is not written.
        const qlonglong number = Value.toLongLong(&ok);
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return IntegerValue(qint32(number));
    }
    case rdkBoolean:
        if (!Value.canConvert<bool>())
            return std::nullopt;
        return IntegerValue(Value.toBool() ? 1 : 0);
    case rdkCurrency: {
        const auto amount = ToDouble(Value);
        // The bound is checked before scaling because llround has no defined result outside 64
        // bits. At the limit the scaled value is 9,223,372,036,854,770,000, just under the maximum
        // of 9,223,372,036,854,775,807.
        if (!amount || std::fabs(*amount) > MaxCurrency)
            return std::nullopt;
        // Rounds to the nearest ten-thousandth: 1.23456 becomes 12346, which reads back as 1.2346.
        return EightByteValue<qint64>(std::llround(*amount * CurrencyScale));
    }
    case rdkFloat: {
        const auto number = ToDouble(Value);
        return number ? std::optional(EightByteValue<double>(*number)) : std::nullopt;
    }
    case rdkDate:
    case rdkTime:
    case rdkDateTime: {
        const auto number = ToDateDouble(Value);
        return number ? std::optional(EightByteValue<double>(*number)) : std::nullopt;
    }
    }
    return std::nullopt;
}

QVariant EmptyValueOf(TRegDataKind Kind)
{
    switch (Kind) {
    case rdkString:
        return QString("");
    case rdkBoolean:
        return false;
    // Numbers and the date kinds share the integer 0, so a missing date does not arrive as a
    // QDateTime.
    default:
        return 0;
    }
}

// Checks the stored type, and for binary also the length of eight that FromEightBytes relies on.
// The result refers to the caller's own value and lives only as long as that.
const TStoredValue &Require(const TStoredValue &Value, TStoredValueType Type, const QString &Name)
{
    if (Value.Type != Type || (Type == svtBinary && Value.Bytes.size() != 8))
        throw ERegistryReadError(Name);
    return Value;
}

QVariant FromStoredValue(const TStoredValue &Value, TRegDataKind Kind, const QString &Name)
{
    switch (Kind) {
    case rdkString:
        // Text is the one kind that accepts any stored type, so it does not go through Require.
        return RegistryReadAsString(Value);
    case rdkInteger:
        return Require(Value, svtInteger, Name).Number;
    case rdkBoolean:
        return Require(Value, svtInteger, Name).Number != 0;
    case rdkCurrency:
        return double(FromEightBytes<qint64>(Require(Value, svtBinary, Name).Bytes)) / CurrencyScale;
    case rdkFloat:
        return FromEightBytes<double>(Require(Value, svtBinary, Name).Bytes);
    case rdkDate:
    case rdkTime:
    case rdkDateTime:
        return DoubleToDateTime(FromEightBytes<double>(Require(Value, svtBinary, Name).Bytes));
    }
    return EmptyValueOf(Kind);
}

// An empty Value or an unknown root makes this a silent no-op; the caller gets no sign of it.
void WriteStoredValue(HKEY RootKey, const QString &Key, const QString &Name, const std::optional<TStoredValue> &Value)
{
    try {
        auto store = StoreOf(RootKey);
        if (store && Value)
            store->WriteValue(Key, Name, *Value);
    } catch (...) {
        // A write never reports.
    }
}

} // namespace

// The name is kept apart from the message so that a handler can use it without parsing the text.
ERegistryReadError::ERegistryReadError(const QString &ValueName)
    : std::runtime_error(QStringLiteral("Invalid data type for '%1'").arg(ValueName).toStdString()),
      FValueName(ValueName)
{
}

QString RegistryStoreFileName(HKEY RootKey)
{
    const char *fileName = RootKey == HKEY_CURRENT_USER    ? "registry-hkcu.db"
                           : RootKey == HKEY_LOCAL_MACHINE ? "registry-hklm.db"
                                                           : nullptr;
    // Both roots map into the current user's configuration folder, the local machine root
    // included.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!fileName || config.isEmpty())
        return {};
    return config + "/korvane/" + fileName;
}

// The root itself (an empty path) counts as existing for a known root, even before its store file
// is made.
bool RegistryKeyExists(HKEY RootKey, const QString &Key)
{
    const auto store = StoreOf(RootKey);
    return store && store->KeyExists(Key);
}

bool RegistryValueExists(HKEY RootKey, const QString &Key, const QString &Name)
{
    return ReadStoredValue(RootKey, Key, Name).has_value();
}

bool RegistryDeleteKey(HKEY RootKey, const QString &Key)
{
    // Empty parts are not counted, so extra backslashes cannot get past the depth check:
    // "\Software\" has one part and is refused, "Software\App" has two and goes on.
    if (Key.split('\\', Qt::SkipEmptyParts).size() < 2)
        return false;
    auto store = StoreOf(RootKey);
    return store && store->DeleteKey(Key);
}

bool RegistryDeleteValue(HKEY RootKey, const QString &Key, const QString &Name)
{
    auto store = StoreOf(RootKey);
    return store && store->DeleteValue(Key, Name);
}

void RegistryReadValue(HKEY RootKey, const QString &Key, const QString &Name, QVariant &Value, TRegDataKind Kind)
{
    // Set before the read, so that Value holds the empty value also when FromStoredValue throws.
    Value = EmptyValueOf(Kind);
    const auto stored = ReadStoredValue(RootKey, Key, Name);
    if (stored)
        Value = FromStoredValue(*stored, Kind, Name);
}

void RegistryWriteValue(HKEY RootKey, const QString &Key, const QString &Name, const QVariant &Value,
                        TRegDataKind Kind)
{
    WriteStoredValue(RootKey, Key, Name, ToStoredValue(Value, Kind));
}

void RegistryWriteString(HKEY RootKey, const QString &Key, const QString &Name, const QString &Value)
{
    RegistryWriteValue(RootKey, Key, Name, Value, rdkString);
}

void RegistryWriteInteger(HKEY RootKey, const QString &Key, const QString &Name, int Value)
{
    RegistryWriteValue(RootKey, Key, Name, Value, rdkInteger);
}

// Kept as the integer 1 or 0, so RegistryReadInteger can read it as well.
void RegistryWriteBool(HKEY RootKey, const QString &Key, const QString &Name, bool Value)
{
    RegistryWriteValue(RootKey, Key, Name, Value, rdkBoolean);
}

// An invalid QDateTime is not written and does not clear the value stored before.
void RegistryWriteDateTime(HKEY RootKey, const QString &Key, const QString &Name, const QDateTime &Value)
{
    RegistryWriteValue(RootKey, Key, Name, Value, rdkDateTime);
}

// A stored empty string still gives a value, which tells it apart from a missing one.
std::optional<QString> RegistryReadOptionalString(HKEY RootKey, const QString &Key, const QString &Name)
{
    const auto stored = ReadStoredValue(RootKey, Key, Name);
    return stored ? std::optional(RegistryReadAsString(stored)) : std::nullopt;
}

// Default stands in for a missing value only, not for an empty one.
QString RegistryReadString(HKEY RootKey, const QString &Key, const QString &Name, const QString &Default)
{
    return RegistryReadOptionalString(RootKey, Key, Name).value_or(Default);
}

// Default does not cover a value of another type: "42" stored as a string throws
// ERegistryReadError.
int RegistryReadInteger(HKEY RootKey, const QString &Key, const QString &Name, int Default)
{
    const auto stored = ReadStoredValue(RootKey, Key, Name);
    return stored ? FromStoredValue(*stored, rdkInteger, Name).toInt() : Default;
}

bool RegistryReadBool(HKEY RootKey, const QString &Key, const QString &Name, bool Default)
{
    const auto stored = ReadStoredValue(RootKey, Key, Name);
    return stored ? FromStoredValue(*stored, rdkBoolean, Name).toBool() : Default;
}

QDateTime RegistryReadDateTime(HKEY RootKey, const QString &Key, const QString &Name, const QDateTime &Default)
{
    const auto stored = ReadStoredValue(RootKey, Key, Name);
    return stored ? FromStoredValue(*stored, rdkDateTime, Name).toDateTime() : Default;
}

// Stores the bytes directly because no TRegDataKind stands for raw data; any length is allowed,
// also none.
void RegistryWriteBinary(HKEY RootKey, const QString &Key, const QString &Name, const QByteArray &Value)
{
    WriteStoredValue(RootKey, Key, Name, BinaryValue(Value));
}

QByteArray RegistryReadBinary(HKEY RootKey, const QString &Key, const QString &Name)
{
    const auto stored = ReadStoredValue(RootKey, Key, Name);
    // Unlike the other typed reads this does not throw on a type mismatch. An empty result may
    // also be a stored empty blob; RegistryValueExists tells whether there is a value.
    return stored && stored->Type == svtBinary ? stored->Bytes : QByteArray();
}
