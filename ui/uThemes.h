#pragma once
// The two routines every ribbon window shares: the ribbon theme from the theme and accent
// settings, and opening the help at a topic.

#include "ui/widgets/ribbon/TRibbonSkin.h"

#include <array>

#include <QString>

class QWidget;
class TRibbon;

struct TRibbonTheme
{
    TRibbonStyle Style;
    const char *ColorScheme;
    const char *Caption;    // as the options dialog lists it
};

// Indexed by the ThemeIndex setting.
extern const std::array<TRibbonTheme, 9> RibbonThemes;
// Indexed by the ColorSchemeAccentIndex setting.
extern const std::array<const char *, RibbonColorSchemeAccentCount> RibbonAccentCaptions;

// Theme 0-8: its style and colour scheme. Any other theme (negative ones too): the 2013 style
// with the colour scheme left as it was. An accent outside 0-4 leaves the accent as it was.
// The ribbon is locked for updating meanwhile, so it is restyled once.
void SetRibbonTheme(TRibbon *Ribbon, int ThemeIndex, int AccentIndex);

// Help topics of the program's windows (pages Topic + ".htm" beside the help index page).
inline constexpr const char *HelpTopicUserInterfaceOverview = "user-interface-overview";
inline constexpr const char *HelpTopicAddingAlbumBySearchingOnline = "adding-album-by-searching-online";
inline constexpr const char *HelpTopicEditingExistingAlbums = "editing-existing-albums";
inline constexpr const char *HelpTopicGettingStarted = "getting-started";
inline constexpr const char *HelpTopicLoanManager = "loan-manager";
inline constexpr const char *HelpTopicViewingCollectionStatistics = "viewing-collection-statistics";
inline constexpr std::array<const char *, 6> HelpTopics{
    HelpTopicUserInterfaceOverview, HelpTopicAddingAlbumBySearchingOnline, HelpTopicEditingExistingAlbums,
    HelpTopicGettingStarted,        HelpTopicLoanManager,                  HelpTopicViewingCollectionStatistics};

// Opens the help in the user's browser: HelpFile (the help's index page, GetHelpFilePath)
// when Topic is empty, else the page Topic + ".htm" in HelpFile's folder. Window is the
// window asking for help; a box over it says so when the page cannot be opened.
void ShowHelpTopic(QWidget *Window, const QString &HelpFile, const QString &Topic);
