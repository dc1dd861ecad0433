#pragma once
// The release fields the statistics window groups by, in menu order. The grouped query is
// built only from these names, never from a caller's text.

#include <array>
#include <string_view>

#include <QString>

// Which ID/name table, or the country list, turns a chart category into its name.
enum class TStatsLookup { None, MediaTypes, Statuses, Conditions, Genres, Locations, Channels, Countries };

// Sub-menu of "Show stats by" holding the command; Main is the menu itself.
enum class TStatsMenu { Main, ClassicMusic, PurchaseData, More };

struct TStatsField
{
    std::string_view Command;    // action object name
    std::string_view Field;      // stored column of Releases
    std::string_view Key;        // caption, chart title and group column caption
    std::string_view EditorItem; // repository item of the table's group column, or empty
    TStatsLookup Lookup;
    TStatsMenu Menu;
};

inline constexpr std::array<TStatsField, 21> StatsFields{{
    {"actArtist", "Artist", "cSReleasesFieldArtist", "", TStatsLookup::None, TStatsMenu::Main},
    {"actReleaseYear", "ReleaseYear", "cSReleasesFieldReleaseYear", "", TStatsLookup::None, TStatsMenu::Main},
    {"actMediaType", "MediaTypeId", "cSReleasesFieldMediaTypeId", "LookupComboBoxItemMediaType",
     TStatsLookup::MediaTypes, TStatsMenu::Main},
    {"actLabel", "Label", "cSReleasesFieldLabel", "", TStatsLookup::None, TStatsMenu::Main},
    {"actStatus", "StatusId", "cSReleasesFieldStatusId", "LookupComboBoxItemStatus", TStatsLookup::Statuses,
     TStatsMenu::Main},
    {"actRating", "Rating", "cSReleasesFieldRating", "ImageComboBoxItemRating", TStatsLookup::None,
     TStatsMenu::Main},
    {"actCondition", "ConditionId", "cSReleasesFieldConditionId", "LookupComboBoxItemCondtion",
     TStatsLookup::Conditions, TStatsMenu::Main},
    {"actCountry", "CountryCode", "cSReleasesFieldCountryCode", "ImageComboBoxItemCountries",
     TStatsLookup::Countries, TStatsMenu::Main},
    {"actGenre", "GenreId", "cSReleasesFieldGenreId", "LookupComboBoxItemGenre", TStatsLookup::Genres,
     TStatsMenu::Main},
    {"actLocation", "Location", "cSReleasesFieldLocation", "LookupComboBoxItemLocations", TStatsLookup::Locations,
     TStatsMenu::Main},
    {"actDataProvider", "DataProvider", "cSReleasesFieldDataProvider", "", TStatsLookup::None, TStatsMenu::Main},
    {"actPurchaseStore", "PurchaseStore", "cSReleasesFieldPurchaseStore", "", TStatsLookup::None,
     TStatsMenu::Main},
    {"actComposer", "Composer", "cSReleasesFieldComposer", "", TStatsLookup::None, TStatsMenu::ClassicMusic},
    {"actComposition", "Composition", "cSReleasesFieldComposition", "", TStatsLookup::None,
     TStatsMenu::ClassicMusic},
    {"actConductor", "Conductor", "cSReleasesFieldConductor", "", TStatsLookup::None, TStatsMenu::ClassicMusic},
    {"actOrchestra", "Orcherstra", "cSReleasesFieldOrcherstra", "", TStatsLookup::None, TStatsMenu::ClassicMusic},
    {"actChorus", "Chorus", "cSReleasesFieldChorus", "", TStatsLookup::None, TStatsMenu::ClassicMusic},
    {"actPrice", "Price", "cSReleasesFieldPrice", "", TStatsLookup::None, TStatsMenu::PurchaseData},
    {"actDatePurchased", "DatePurchased", "cSReleasesFieldDatePurchased", "", TStatsLookup::None,
     TStatsMenu::PurchaseData},
    {"actChannels", "ChanellsId", "cSReleasesFieldChanellsId", "LookupComboBoxItemChannels", TStatsLookup::Channels,
     TStatsMenu::More},
    {"actSpars", "Spars", "cSReleasesFieldSpars", "", TStatsLookup::None, TStatsMenu::More},
}};

// The entry of the stored column FieldName (exact spelling), or nullptr for any other text.
const TStatsField *FindStatsField(const QString &FieldName);
// One row per distinct stored value of the field with its number of releases, as "Amount".
QString StatsGroupSql(const TStatsField &Field);
