#pragma once
// Global values of the program: the product configuration, the settings key, the user's
// settings with their defaults, and a few paths and text builders used everywhere.

#include "core/uOEM.h"

#include <array>

#include <QString>

class TZRRegistrySettings;

extern TOEMInfo OEMInfo;
extern QString SettingsKeyPath;
extern QString UpdateKeyPath;
extern QString InfoGrabberFile;
extern QString TempFilesFolder;
extern TZRRegistrySettings *GlobalSettings;
extern bool DebugMode;

// The 28 settings, in the order LoadSettings reads them (Language is not kept in a variable).
extern QString DBPath;
extern bool NonClientDrawing;
extern int ThemeIndex;
extern int ColorSchemeAccentIndex;
extern int LargeWidth;
extern int LargeHeight;
extern QString ProxyHost;
extern int ProxyPort;
extern QString ProxyUsername;
extern QString ProxyPassword;
extern quint8 InetAccess;
extern int SearchByBarcode;
extern int SearchByArtistRelease;
extern int SearchByCD;
extern QString CurrencySymbol;
extern int InfoPaneLocation;
extern int CurrentView;
extern int MainFormLeft;
extern int MainFormTop;
extern int MainFormWidth;
extern int MainFormHeight;
extern bool MainFormMaximized;
extern int ThumbSize;
extern int FrameWidth;
extern int FrameHeight;
extern QString DefaultCD;
extern bool FrameClosed;

extern const std::array<const char *, 23> UserAgents;

void LoadSettings();
void SaveSettings();
QString GetUTCTimestamp();
QString MakeAmazonLink(const QString &Suffix, const QString &ASIN);
QString GetHelpFilePath();
QString GetDefaultDBFolder();
