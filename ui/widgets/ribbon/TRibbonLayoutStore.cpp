/*
 * Writes a ribbon's layout to three values under one registry key of the current user and reads
 * them back. Saving takes the layout from the ribbon and stores lists of names as comma-joined
 * text. Loading fills a whole layout first, each part from its value or else from the ribbon's
 * present state, and applies it in one call.
 */
#include "ui/widgets/ribbon/TRibbonLayoutStore.h"

#include "core/uRegistry.h"
#include "ui/widgets/ribbon/TRibbon.h"

namespace {

const QString MinimizedValue = QStringLiteral("Minimized");
const QString QuickAccessValue = QStringLiteral("QuickAccessToolbar");
const QString HiddenGroupsValue = QStringLiteral("HiddenToolbars");
// A stored name must not contain this character, or it would be read back as two names.
const QChar NameSeparator(',');

QString JoinNames(const QStringList &Names)
{
    return Names.join(NameSeparator);
}

QStringList SplitNames(const QString &Text)
{
    // An empty list is stored as empty text; skipping empty parts gives an empty list again
    // instead of one empty name.
    return Text.split(NameSeparator, Qt::SkipEmptyParts);
}

bool ReadBool(const QString &Key, const QString &Name, bool Default)
{
    try {
        return RegistryReadBool(HKEY_CURRENT_USER, Key, Name, Default);
    } catch (const ERegistryReadError &) {
        // A failed read costs only this value, and the rest of the layout still loads.
        return Default;
    }
}

QStringList ReadNames(const QString &Key, const QString &Name, const QStringList &Default)
{
    // Reading as text never meets a value of the wrong type.
    const auto text = RegistryReadOptionalString(HKEY_CURRENT_USER, Key, Name);
    return text ? SplitNames(*text) : Default;
}

} // namespace

QString RibbonLayoutKey(const QString &SettingsKey, const QString &WindowObjectName)
{
    return SettingsKey + QStringLiteral("\\Layout\\") + WindowObjectName + QStringLiteral(".BarManager");
}

void SaveRibbonLayout(const TRibbon &Ribbon, const QString &Key)
{
    const TRibbonLayout layout = Ribbon.Layout();
    RegistryWriteBool(HKEY_CURRENT_USER, Key, MinimizedValue, layout.Minimized);
    RegistryWriteString(HKEY_CURRENT_USER, Key, QuickAccessValue, JoinNames(layout.QuickAccessItems));
    RegistryWriteString(HKEY_CURRENT_USER, Key, HiddenGroupsValue, JoinNames(layout.HiddenGroups));
}

bool LoadRibbonLayout(TRibbon &Ribbon, const QString &Key)
{
    if (!RegistryKeyExists(HKEY_CURRENT_USER, Key))
        return false;
    const TRibbonLayout current = Ribbon.Layout();
    TRibbonLayout stored;
    stored.Minimized = ReadBool(Key, MinimizedValue, current.Minimized);
    stored.QuickAccessItems = ReadNames(Key, QuickAccessValue, current.QuickAccessItems);
    stored.HiddenGroups = ReadNames(Key, HiddenGroupsValue, current.HiddenGroups);
    Ribbon.ApplyLayout(stored);
    return true;
}
