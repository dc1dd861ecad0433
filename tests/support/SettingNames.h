#pragma once
// The names of the settings the program saves under its key, written out here so that a
// setting the program drops or renames shows in the tests.

#include <QStringList>

namespace krvtest {

inline const QStringList SettingNames = {
    "DBPath", "Language", "NonClientDrawing", "ThemeIndex", "ColorSchemeAccentIndex", "LargeWidth", "LargeHeight",
    "ProxyHost", "ProxyPort", "ProxyUsername", "ProxyPassword", "InetAccess", "SearchByBarcode",
    "SearchByArtistRelease", "SearchByCD", "CurrencySymbol", "InfoPaneLocation", "CurrentView", "MainFormLeft",
    "MainFormTop", "MainFormWidth", "MainFormHeight", "MainFormMaximized", "ThumbSize", "FrameWidth",
    "FrameHeight", "DefaultCD", "FrameClosed"};

} // namespace krvtest
