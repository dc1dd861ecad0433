#include "core/uTypes.h"

TOEMInfo OEMInfo;
QString SettingsKeyPath;
QString UpdateKeyPath;
QString InfoGrabberFile;
QString TempFilesFolder;
TZRRegistrySettings *GlobalSettings = nullptr;
bool DebugMode = false;

QString DBPath;
bool NonClientDrawing = true;
int ThemeIndex = 0;
int ColorSchemeAccentIndex = 0;
int LargeWidth = 250;
int LargeHeight = 250;
QString ProxyHost;
int ProxyPort = 0;
QString ProxyUsername;
QString ProxyPassword;
quint8 InetAccess = 0;
int SearchByBarcode = 3;
int SearchByArtistRelease = 1;
int SearchByCD = 3;
QString CurrencySymbol = QStringLiteral("$");
int InfoPaneLocation = 0;
int CurrentView = 0;
int MainFormLeft = 10;
int MainFormTop = 10;
int MainFormWidth = 1040;
int MainFormHeight = 830;
bool MainFormMaximized = false;
int ThumbSize = 1;
int FrameWidth = 350;
int FrameHeight = 250;
QString DefaultCD;
bool FrameClosed = false;
