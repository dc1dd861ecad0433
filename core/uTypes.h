#pragma once
// Global values of the program: the product configuration, the settings key, the user's
// settings with their defaults, and a few paths and text builders used everywhere.

#include "core/uOEM.h"

#include <array>

#include <QDateTime>
#include <QString>
#include <QStringList>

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

// Debug mode is on when the first argument after the program is "-debug" in any letter case;
// no other argument is looked at.
bool DebugModeFromArguments(const QStringList &Arguments);

// Start-up work of this unit: reads reg.enc beside the program into OEMInfo, then
// InitializeSettings. Errors of reg.enc and of reading the settings propagate
// (std::runtime_error with a message for the user); nothing is left half set up.
void InitializeGlobals();
// The steps after OEMInfo is known: the key paths, GlobalSettings, LoadSettings (which loads
// the language), InfoGrabberFile and TempFilesFolder.
void InitializeSettings();
// Exit work: SaveSettings, then frees GlobalSettings and clears the paths. Does nothing when
// the settings were never loaded.
void FinalizeGlobals();

// A Company or Product that is empty (or only blanks and backslashes) is replaced by this in the settings key, so
// that no settings operation ever reaches the bare "Software" key.
inline constexpr const char *FallbackKeyPart = "Korvane";
// "Software\" + Company + "\" + Product of Info, empty parts replaced by FallbackKeyPart.
QString MakeSettingsKeyPath(const TOEMInfo &Info);

// Reads the 28 values through GlobalSettings in table order; loads the language at once.
void LoadSettings();
// Writes the 28 values: Language first (the language loaded now), then the others in table
// order. ProxyPassword is written protected (uSecretProtection.h), or not at all when it
// cannot be protected.
void SaveSettings();
// Writes DBPath alone, as soon as a collection opens: after a crash the next start opens the
// collection that was open, not the one of the last clean exit. Nothing without GlobalSettings.
void SaveDBPath();

// "yyyy-MM-ddTHH%3Amm%3AssZ" of the current UTC time, e.g. 2018-05-15T09%3A04%3A07Z.
QString GetUTCTimestamp();
// The same for a given moment (converted to UTC first).
QString FormatUTCTimestamp(const QDateTime &Moment);

// The online store's country shops. The link is "http://" + AmazonStoreHost + the country's
// suffix + "/exec/obidos/ASIN/" + ASIN + "/" + OEMInfo.AmazonAffiliateName, nothing escaped.
enum TAmazonStore : quint8 { asUnitedStates = 0, asCanada, asUnitedKingdom, asGermany, asFrance };
inline constexpr const char *AmazonStoreHost = "www.amazon.";
inline constexpr std::array<const char *, 5> AmazonStoreSuffixes = {"com", "ca", "co.uk", "de", "fr"};
QString AmazonStoreSuffix(TAmazonStore Store);
QString MakeAmazonLink(const QString &Suffix, const QString &ASIN);

// The HTML help takes the place of a help file: its index page in Help/ beside the program.
inline constexpr const char *HelpIndexPage = "index.html";
QString GetHelpFilePath();
// The text value "DefaultDBFolder" of the settings, read anew at each call (never written).
QString GetDefaultDBFolder();
