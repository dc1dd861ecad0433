/*
 * Holds the program's settings as plain globals and moves them between memory and the settings
 * object. InitializeGlobals reads the OEM data first, because the settings key is made from it;
 * InitializeSettings then creates the object and fills the globals. A change to a global reaches
 * the store only through SaveSettings, or SaveDBPath for the database path. FinalizeGlobals saves,
 * then releases the object. The remaining functions build timestamps, links and paths, partly from
 * the same globals.
 */
#include "core/uTypes.h"

#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uSecretProtection.h"
#include "core/uZRSettings.h"
#include "core/uZRStrings.h"

#include <memory>

#include <QUrl>

// Must be filled before InitializeSettings, which derives both key paths from it; MakeAmazonLink
// takes the affiliate name from here.
TOEMInfo OEMInfo;
QString SettingsKeyPath;
QString UpdateKeyPath;
QString InfoGrabberFile;
QString TempFilesFolder;
// Points to the object owned by SettingsOwner. It is null before initialization, after
// FinalizeGlobals and after a failed load; LoadSettings and SaveSettings do not test for that.
TZRRegistrySettings *GlobalSettings = nullptr;
bool DebugMode = false;

// From here to FrameClosed each initial value equals the default given in LoadSettings and in
// SaveSettings, so a new default has to be entered in all three places.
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

// The count is part of the type: another text needs a higher number, and a number too high would
// leave null pointers at the end.
const std::array<const char *, 23> UserAgents = {
    "Mozilla/5.0 (Windows NT 6.1; rv:2.0.1) Gecko/20100101 Firefox/4.0.1",
    "Mozilla/5.0 (Windows NT 6.0; WOW64; rv:7.0.1) Gecko/20100101 Firefox/7.0.1",
    "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)",
    "Mozilla/5.0 (Windows NT 5.1; rv:7.0.1) Gecko/20100101 Firefox/7.0.1",
    "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0; BOIE9;ENGB)",
    "Opera/9.80 (Windows NT 6.1; U; Edition Campaign 21; sk) Presto/2.9.168 Version/11.52",
    "Opera/9.80 (Windows NT 6.1; U; en) Presto/2.9.168 Version/11.50",
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0; B4F-5.8.0.0-; SLCC2; .NET CLR 2.0.50727; .NET CLR 3.5.30729; .NET CLR 3.0.30729; Media Center PC 6.0)",
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)",
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.7; rv:8.0) Gecko/20100101 Firefox/8.0",
    "Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.8.0.6) Gecko/20060728 Firefox/1.5.0.6",
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/535.1 (KHTML, like Gecko) Chrome/14.0.835.202 Safari/535.1",
    "Mozilla/5.0 (Windows NT 5.1; rv:5.0.1) Gecko/20100101 Firefox/5.0.1",
    "Mozilla/5.0 (Windows; U; Windows NT 5.2; en-US; rv:1.8.0.7) Gecko/20060909 Firefox/1.5.0.7",
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.0.7) Gecko/20060909 Firefox/1.5.0.7",
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)",
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)",
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322; .NET CLR 2.0.50727)",
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; ru; rv:1.8.0.7) Gecko/20060909 Firefox/1.5.0.7",
    "Opera/9.02 (Windows NT 5.1; U; en)",
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)",
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)",
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; Maxthon; .NET CLR 2.0.50727)",
};

namespace {

// Sole owner of the settings object; GlobalSettings has to be reset whenever this is.
std::unique_ptr<TZRRegistrySettings> SettingsOwner;

// A part made only of blanks and key separators would leave the key at "Software" itself.
QString KeyPart(const QString &Part)
{
    QString significant = Part;
    significant.remove(u'\\');
    return significant.trimmed().isEmpty() ? QString::fromLatin1(FallbackKeyPart) : Part;
}

void FreeGlobalSettings()
{
    // The shared pointer is cleared first, so it never points to a destroyed object.
    GlobalSettings = nullptr;
    SettingsOwner.reset();
}

} // namespace

bool DebugModeFromArguments(const QStringList &Arguments)
{
    // Entry 0 is the program itself, so only the first real argument counts: "-DEBUG" there turns
    // the mode on, "-debug" in second place does not.
    return Arguments.size() > 1 && Arguments.at(1).toLower() == QLatin1String("-debug");
}

QString MakeSettingsKeyPath(const TOEMInfo &Info)
{
    // Each part gets its own fallback, so a blank company still leaves a separate level above the
    // product.
    return QStringLiteral("Software\\") + KeyPart(Info.Company) + QStringLiteral("\\") + KeyPart(Info.Product);
}

void InitializeGlobals()
{
    // Has to come before InitializeSettings; otherwise the key path would be made from the still
    // unfilled OEMInfo.
    ReadOEMInfo(GetAppPath() + QStringLiteral("reg.enc"), OEMInfo);
    InitializeSettings();
}

void InitializeSettings()
{
    SettingsKeyPath = MakeSettingsKeyPath(OEMInfo);
    SettingsOwner = std::make_unique<TZRRegistrySettings>();
    // Root and key are set before LoadSettings, whose reads depend on them.
    SettingsOwner->RootKey = HKEY_CURRENT_USER;
    SettingsOwner->Key = SettingsKeyPath;
    // Set before loading, because LoadSettings reaches the object only through this pointer.
    GlobalSettings = SettingsOwner.get();
    try {
        LoadSettings();
    } catch (...) {
        // With the pointer null again, a later FinalizeGlobals returns early and does not write
        // half-loaded globals over the stored values.
        FreeGlobalSettings();
        throw;
    }
    // The relative name is appended directly, so GetAppPath has to end with a separator; the OEM
    // and help file paths rely on this too.
    InfoGrabberFile = GetAppPath() + QStringLiteral("InfoGrabber/infograbber.xml");
    UpdateKeyPath = MakeSettingsKeyPath(OEMInfo);
    TempFilesFolder.clear();
}

void FinalizeGlobals()
{
    // Null means never initialized, failed to load or already finalized, so a second call does
    // nothing.
    if (!GlobalSettings)
        return;
    // Must precede the release, since SaveSettings dereferences GlobalSettings.
    SaveSettings();
    FreeGlobalSettings();
    SettingsKeyPath.clear();
    UpdateKeyPath.clear();
    InfoGrabberFile.clear();
    TempFilesFolder.clear();
}

// Needs a non-null GlobalSettings. Names and defaults here must agree with those in SaveSettings,
// or a value would not survive a restart.
void LoadSettings()
{
    TZRRegistrySettings &settings = *GlobalSettings;
    DBPath = settings.GetStringValue(QStringLiteral("DBPath"), QString());
    // The language has no global here: it goes straight to LoadLanguage, and SaveSettings asks
    // GetCurrentLanguage for it.
    LoadLanguage(settings.GetStringValue(QStringLiteral("Language"), QStringLiteral("English")));
    NonClientDrawing = settings.GetBoolValue(QStringLiteral("NonClientDrawing"), true);
    ThemeIndex = settings.GetIntValue(QStringLiteral("ThemeIndex"), 0);
    ColorSchemeAccentIndex = settings.GetIntValue(QStringLiteral("ColorSchemeAccentIndex"), 0);
    LargeWidth = settings.GetIntValue(QStringLiteral("LargeWidth"), 250);
    LargeHeight = settings.GetIntValue(QStringLiteral("LargeHeight"), 250);
    ProxyHost = settings.GetStringValue(QStringLiteral("ProxyHost"), QString());
    ProxyPort = settings.GetIntValue(QStringLiteral("ProxyPort"), 0);
    ProxyUsername = settings.GetStringValue(QStringLiteral("ProxyUsername"), QString());
    // The store holds the protected form and the global the usable one; this call and
    // ProtectSecret in SaveSettings form a pair and must change together.
    ProxyPassword = UnprotectSecret(settings.GetStringValue(QStringLiteral("ProxyPassword"), QString()));
    // Keeps the low byte only: a stored 258 becomes 2, and -1 becomes 255.
    InetAccess = quint8(settings.GetIntValue(QStringLiteral("InetAccess"), 0) & 0xFF);
    SearchByBarcode = settings.GetIntValue(QStringLiteral("SearchByBarcode"), 3);
    SearchByArtistRelease = settings.GetIntValue(QStringLiteral("SearchByArtistRelease"), 1);
    SearchByCD = settings.GetIntValue(QStringLiteral("SearchByCD"), 3);
    CurrencySymbol = settings.GetStringValue(QStringLiteral("CurrencySymbol"), QStringLiteral("$"));
    InfoPaneLocation = settings.GetIntValue(QStringLiteral("InfoPaneLocation"), 0);
    CurrentView = settings.GetIntValue(QStringLiteral("CurrentView"), 0);
    MainFormLeft = settings.GetIntValue(QStringLiteral("MainFormLeft"), 10);
    MainFormTop = settings.GetIntValue(QStringLiteral("MainFormTop"), 10);
    MainFormWidth = settings.GetIntValue(QStringLiteral("MainFormWidth"), 1040);
    MainFormHeight = settings.GetIntValue(QStringLiteral("MainFormHeight"), 830);
    MainFormMaximized = settings.GetBoolValue(QStringLiteral("MainFormMaximized"), false);
    ThumbSize = settings.GetIntValue(QStringLiteral("ThumbSize"), 1);
    FrameWidth = settings.GetIntValue(QStringLiteral("FrameWidth"), 350);
    FrameHeight = settings.GetIntValue(QStringLiteral("FrameHeight"), 250);
    DefaultCD = settings.GetStringValue(QStringLiteral("DefaultCD"), QString());
    FrameClosed = settings.GetBoolValue(QStringLiteral("FrameClosed"), false);
}

// Tests the pointer itself, unlike SaveSettings, so it can be called on its own; without a
// settings object the path stays in memory only.
void SaveDBPath()
{
    if (GlobalSettings)
        GlobalSettings->SetStringValue(QStringLiteral("DBPath"), QString(), DBPath);
}

// Needs a non-null GlobalSettings. The setters take name, default and value in this order; default
// and value mostly share a type, so swapping them would still compile.
void SaveSettings()
{
    TZRRegistrySettings &settings = *GlobalSettings;
    settings.SetStringValue(QStringLiteral("Language"), QStringLiteral("English"), GetCurrentLanguage());
    SaveDBPath();
    settings.SetBoolValue(QStringLiteral("NonClientDrawing"), true, NonClientDrawing);
    settings.SetIntValue(QStringLiteral("ThemeIndex"), 0, ThemeIndex);
    settings.SetIntValue(QStringLiteral("ColorSchemeAccentIndex"), 0, ColorSchemeAccentIndex);
    settings.SetIntValue(QStringLiteral("LargeWidth"), 250, LargeWidth);
    settings.SetIntValue(QStringLiteral("LargeHeight"), 250, LargeHeight);
    settings.SetStringValue(QStringLiteral("ProxyHost"), QString(), ProxyHost);
    settings.SetIntValue(QStringLiteral("ProxyPort"), 0, ProxyPort);
    settings.SetStringValue(QStringLiteral("ProxyUsername"), QString(), ProxyUsername);
    // When ProtectSecret yields nothing, the write is skipped and the password stored earlier
    // remains.
    if (const auto protectedPassword = ProtectSecret(ProxyPassword))
        settings.SetStringValue(QStringLiteral("ProxyPassword"), QString(), *protectedPassword);
    settings.SetIntValue(QStringLiteral("InetAccess"), 0, InetAccess);
    settings.SetIntValue(QStringLiteral("SearchByBarcode"), 3, SearchByBarcode);
    settings.SetIntValue(QStringLiteral("SearchByArtistRelease"), 1, SearchByArtistRelease);
    settings.SetIntValue(QStringLiteral("SearchByCD"), 3, SearchByCD);
    settings.SetStringValue(QStringLiteral("CurrencySymbol"), QStringLiteral("$"), CurrencySymbol);
    settings.SetIntValue(QStringLiteral("InfoPaneLocation"), 0, InfoPaneLocation);
    settings.SetIntValue(QStringLiteral("CurrentView"), 0, CurrentView);
    settings.SetIntValue(QStringLiteral("MainFormLeft"), 10, MainFormLeft);
    settings.SetIntValue(QStringLiteral("MainFormTop"), 10, MainFormTop);
    settings.SetIntValue(QStringLiteral("MainFormWidth"), 1040, MainFormWidth);
    settings.SetIntValue(QStringLiteral("MainFormHeight"), 830, MainFormHeight);
    settings.SetBoolValue(QStringLiteral("MainFormMaximized"), false, MainFormMaximized);
    settings.SetIntValue(QStringLiteral("ThumbSize"), 1, ThumbSize);
    settings.SetIntValue(QStringLiteral("FrameWidth"), 350, FrameWidth);
    settings.SetIntValue(QStringLiteral("FrameHeight"), 250, FrameHeight);
    settings.SetStringValue(QStringLiteral("DefaultCD"), QString(), DefaultCD);
    settings.SetBoolValue(QStringLiteral("FrameClosed"), false, FrameClosed);
}

QString GetUTCTimestamp()
{
    return FormatUTCTimestamp(QDateTime::currentDateTimeUtc());
}

QString FormatUTCTimestamp(const QDateTime &Moment)
{
    // Converted before it is split, so date and time both belong to the UTC day, even when the
    // local day differs.
    const QDateTime utc = Moment.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    // "%%3A" comes out as "%3A", the URL form of a colon: 07:08:09 gives "T07%3A08%3A09Z". The
    // result goes into a URL as it is; encoding it again would turn each "%" into "%25".
    return FormatArgs(QStringLiteral("%.2d-%.2d-%.2dT%.2d%%3A%.2d%%3A%.2dZ"), date.year(), date.month(), date.day(),
                      time.hour(), time.minute(), time.second());
}

QString AmazonStoreSuffix(TAmazonStore Store)
{
    // The enum value is the index, so the order of AmazonStoreSuffixes must follow TAmazonStore.
    return QString::fromLatin1(AmazonStoreSuffixes.at(Store));
}

QString MakeAmazonLink(const QString &Suffix, const QString &ASIN)
{
    // the ASIN is typed by the user: encoded, it can only ever name a path segment
    const auto segment = [](const QString &Text) { return QString::fromLatin1(QUrl::toPercentEncoding(Text)); };
    // Suffix continues the host name and is joined unencoded, so it has to be a store suffix and
    // not typed text. In the other two parts a slash becomes "%2F", as in "B0/1" to "B0%2F1".
    return QStringLiteral("http://") + QLatin1String(AmazonStoreHost) + Suffix + QStringLiteral("/exec/obidos/ASIN/")
           + segment(ASIN) + QStringLiteral("/") + segment(OEMInfo.AmazonAffiliateName);
}

QString GetHelpFilePath()
{
    return GetAppPath() + QStringLiteral("Help/") + QLatin1String(HelpIndexPage);
}

QString GetDefaultDBFolder()
{
    // Read from the store at each call instead of being kept in a global, and SaveSettings does
    // not write it; empty when there is no settings object.
    return GlobalSettings ? GlobalSettings->GetStringValue(QStringLiteral("DefaultDBFolder"), QString()) : QString();
}
