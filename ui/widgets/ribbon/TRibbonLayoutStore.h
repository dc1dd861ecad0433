#pragma once
// Keeps a ribbon's user layout (TRibbonLayout) in the settings store, under the key that
// every ribbon window uses: the settings key, "\Layout\", the window's object name and
// ".BarManager".

#include <QString>

class TRibbon;

QString RibbonLayoutKey(const QString &SettingsKey, const QString &WindowObjectName);

void SaveRibbonLayout(const TRibbon &Ribbon, const QString &Key);
// Restores what Key holds; false, with the ribbon untouched, when nothing is stored there. A
// value that is missing or unreadable keeps the ribbon's own state for that part.
bool LoadRibbonLayout(TRibbon &Ribbon, const QString &Key);
