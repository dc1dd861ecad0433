#pragma once
// Typed access to the per-user settings store in the manner of the Windows registry. Each
// routine opens the store for its one operation and closes it again. Reads never create a
// key or the store; a missing value gives the default (typed reads) or the empty value of its
// kind. Reading a number, Boolean, currency, float or date kept with another type throws
// ERegistryReadError; writes drop every error and then leave the store as it was.

#include "core/uSettingsStore.h"

#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

using HKEY = quint32;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

// How a value is kept: text as a string, integers and Booleans as 32-bit numbers (any non-zero
// reads as true), currency as the amount times 10,000 in 8 bytes, float and dates as 8-byte
// doubles (dates: days since 30 December 1899, see uDateTime.h).
enum TRegDataKind : quint8 {
    rdkString = 0,
    rdkInteger = 1,
    rdkCurrency = 2,
    rdkFloat = 3,
    rdkBoolean = 4,
    rdkDate = 5,
    rdkTime = 6,
    rdkDateTime = 7
};

class ERegistryReadError : public std::runtime_error
{
public:
    explicit ERegistryReadError(const QString &ValueName);
    const QString &ValueName() const { return FValueName; }

private:
    QString FValueName;
};

// The store file of a root key ("<config>/korvane/registry-hkcu.db"); empty for other roots.
QString RegistryStoreFileName(HKEY RootKey);

bool RegistryKeyExists(HKEY RootKey, const QString &Key);
bool RegistryValueExists(HKEY RootKey, const QString &Key, const QString &Name);
// Deletes the key with its sub-keys and values. Keys less than two levels deep ("" or
// "Software") are never deleted: false.
bool RegistryDeleteKey(HKEY RootKey, const QString &Key);
bool RegistryDeleteValue(HKEY RootKey, const QString &Key, const QString &Name);

// Value becomes the empty value of the kind, then the stored value when there is one: a
// QString, int, bool, double (currency and float) or QDateTime (date and time kinds).
void RegistryReadValue(HKEY RootKey, const QString &Key, const QString &Name, QVariant &Value, TRegDataKind Kind);
void RegistryWriteValue(HKEY RootKey, const QString &Key, const QString &Name, const QVariant &Value,
                        TRegDataKind Kind);

void RegistryWriteString(HKEY RootKey, const QString &Key, const QString &Name, const QString &Value);
void RegistryWriteInteger(HKEY RootKey, const QString &Key, const QString &Name, int Value);
void RegistryWriteBool(HKEY RootKey, const QString &Key, const QString &Name, bool Value);
void RegistryWriteDateTime(HKEY RootKey, const QString &Key, const QString &Name, const QDateTime &Value);

// The value as text (numbers in decimal, binary data decoded as UTF-8); nothing when it does
// not exist.
std::optional<QString> RegistryReadOptionalString(HKEY RootKey, const QString &Key, const QString &Name);
QString RegistryReadString(HKEY RootKey, const QString &Key, const QString &Name, const QString &Default);
int RegistryReadInteger(HKEY RootKey, const QString &Key, const QString &Name, int Default);
bool RegistryReadBool(HKEY RootKey, const QString &Key, const QString &Name, bool Default);
QDateTime RegistryReadDateTime(HKEY RootKey, const QString &Key, const QString &Name, const QDateTime &Default);

// Opaque blobs (window and grid layouts). Reading gives empty bytes when the value is missing
// or is not binary.
void RegistryWriteBinary(HKEY RootKey, const QString &Key, const QString &Name, const QByteArray &Value);
QByteArray RegistryReadBinary(HKEY RootKey, const QString &Key, const QString &Name);
