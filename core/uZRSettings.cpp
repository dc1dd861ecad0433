/*
 * Keeps settings as values of one registry key, passing RootKey and Key to the registry helpers at
 * each access. The class caches nothing, so Key must be set before the first read or write, and
 * changing it redirects every later call.
 */
#include "core/uZRSettings.h"

TZRRegistrySettings::TZRRegistrySettings()
{
    InitializeStore();
}

TZRRegistrySettings::~TZRRegistrySettings()
{
    FinalizeStore();
}

void TZRRegistrySettings::InitializeStore()
{
}

void TZRRegistrySettings::FinalizeStore()
{
}

int TZRRegistrySettings::GetIntValue(const QString &Name, int DefaultValue)
{
    return RegistryReadInteger(RootKey, Key, Name, DefaultValue);
}

QString TZRRegistrySettings::GetStringValue(const QString &Name, const QString &DefaultValue)
{
    return RegistryReadString(RootKey, Key, Name, DefaultValue);
}

bool TZRRegistrySettings::GetBoolValue(const QString &Name, bool DefaultValue)
{
    return RegistryReadBool(RootKey, Key, Name, DefaultValue);
}

// The default is ignored: a value equal to it is written as well.
void TZRRegistrySettings::SetIntValue(const QString &Name, int, int Value)
{
    RegistryWriteInteger(RootKey, Key, Name, Value);
}

void TZRRegistrySettings::SetStringValue(const QString &Name, const QString &, const QString &Value)
{
    RegistryWriteString(RootKey, Key, Name, Value);
}

void TZRRegistrySettings::SetBoolValue(const QString &Name, bool, bool Value)
{
    RegistryWriteBool(RootKey, Key, Name, Value);
}
