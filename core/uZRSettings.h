#pragma once
// An abstract settings store and the one kept in a registry key. A concrete store calls
// InitializeStore from its constructor and FinalizeStore from its destructor (the base class
// cannot reach the overrides from its own).

#include "core/uRegistry.h"

#include <QString>

class TZRCustomSettings
{
public:
    virtual ~TZRCustomSettings() = default;

    virtual void InitializeStore() = 0;
    virtual void FinalizeStore() = 0;
    virtual int GetIntValue(const QString &Name, int DefaultValue) = 0;
    virtual QString GetStringValue(const QString &Name, const QString &DefaultValue) = 0;
    virtual bool GetBoolValue(const QString &Name, bool DefaultValue) = 0;
    // DefaultValue is part of the signature so that a store may keep defaults out of its file.
    virtual void SetIntValue(const QString &Name, int DefaultValue, int Value) = 0;
    virtual void SetStringValue(const QString &Name, const QString &DefaultValue, const QString &Value) = 0;
    virtual void SetBoolValue(const QString &Name, bool DefaultValue, bool Value) = 0;

    int IntValue(const QString &Name, int DefaultValue) { return GetIntValue(Name, DefaultValue); }
    QString StringValue(const QString &Name, const QString &DefaultValue) { return GetStringValue(Name, DefaultValue); }
    bool BoolValue(const QString &Name, bool DefaultValue) { return GetBoolValue(Name, DefaultValue); }
};

// Every value in one key; the creator sets RootKey and Key. Reads throw ERegistryReadError
// for a value of another type; writes drop every error.
class TZRRegistrySettings final : public TZRCustomSettings
{
public:
    TZRRegistrySettings();
    ~TZRRegistrySettings() override;

    HKEY RootKey = HKEY_CURRENT_USER;
    QString Key;

    void InitializeStore() override;
    void FinalizeStore() override;
    int GetIntValue(const QString &Name, int DefaultValue) override;
    QString GetStringValue(const QString &Name, const QString &DefaultValue) override;
    bool GetBoolValue(const QString &Name, bool DefaultValue) override;
    void SetIntValue(const QString &Name, int DefaultValue, int Value) override;
    void SetStringValue(const QString &Name, const QString &DefaultValue, const QString &Value) override;
    void SetBoolValue(const QString &Name, bool DefaultValue, bool Value) override;
};
