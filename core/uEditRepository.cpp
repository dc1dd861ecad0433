/*
 * Builds a fixed list of editor descriptions once, in the constructor, and finds them by name
 * afterwards. LookupItem and PlainItem fill in the name and kind, and the other builders start
 * from one of these and change the settings that differ from the defaults in the header. Nothing
 * here creates an editor or opens a data source: sources and image lists are only named as text.
 */
#include "core/uEditRepository.h"

#include <algorithm>

namespace {

// The key column is not a parameter: it stays "ID", as do the other TLookupSettings defaults,
// unless a builder changes them afterwards.
TEditRepositoryItem LookupItem(const char *Name, const char *ListSource, const char *ListField)
{
    TEditRepositoryItem item;
    item.Name = QString::fromLatin1(Name);
    item.Kind = TEditItemKind::LookupComboBox;
    item.Lookup.ListSource = QString::fromLatin1(ListSource);
    item.Lookup.ListField = QString::fromLatin1(ListField);
    return item;
}

TEditRepositoryItem PlainItem(const char *Name, TEditItemKind Kind)
{
    TEditRepositoryItem item;
    item.Name = QString::fromLatin1(Name);
    item.Kind = Kind;
    return item;
}

TEditRepositoryItem FriendsItem()
{
    TEditRepositoryItem item = LookupItem("LookupComboBoxItemFriends", "dsFriends", "Name");
    item.LeftAligned = true;
    // Lookup lists can be re-sorted by the user by default; this one opts out.
    item.Lookup.UserSortable = false;
    return item;
}

TEditRepositoryItem ReleasesItem()
{
    TEditRepositoryItem item = LookupItem("LookupComboBoxItemReleases", "dsReleasesMain", "Release");
    // Sorts by ListField, here "Release".
    item.Lookup.SortAscending = true;
    item.Lookup.DropDownWidth = 300;
    item.Lookup.DropDownSizeable = true;
    return item;
}

TEditRepositoryItem HyperLinkItem()
{
    TEditRepositoryItem item = PlainItem("RepositoryHyperLink", TEditItemKind::HyperLink);
    item.ReadOnly = true;
    item.SingleClick = true;
    return item;
}

TEditRepositoryItem CountriesItem()
{
    TEditRepositoryItem item = PlainItem("ImageComboBoxItemCountries", TEditItemKind::ImageComboBox);
    item.Images = QStringLiteral("ilCountries");
    // The same image list serves both sizes.
    item.LargeImages = QStringLiteral("ilCountries");
    std::vector<TCountryItem> countries = CreateCountryItems();
    // Sorting must come before the copy below, which keeps the order. Each entry carries its own
    // flag index, so moving it does not change its flag.
    SortCountryItems(countries);
    for (const TCountryItem &country : countries)
        item.Items.push_back({country.Value, country.Description, country.ImageIndex});
    return item;
}

TEditRepositoryItem DecimalMaskItem()
{
    TEditRepositoryItem item = PlainItem("MaskItemDecimal", TEditItemKind::MaskEdit);
    // One or more decimal digits; the doubled backslash is C++ escaping for \d+.
    item.RegExpMask = QStringLiteral("\\d+");
    return item;
}

TEditRepositoryItem RatingItem()
{
    TEditRepositoryItem item = PlainItem("ImageComboBoxItemRating", TEditItemKind::ImageComboBox);
    item.Images = QStringLiteral("ilRating");
    item.ShowDescriptions = false;
    item.DefaultImageIndex = 0;
    item.LeftAligned = true;
    // Eleven entries, 0 to 10, where the stored rating is also the image index: rating 7 shows
    // image 7. The description is empty because only the image is shown.
    for (int rating = 0; rating <= 10; ++rating)
        item.Items.push_back({rating, QString(), rating});
    return item;
}

TEditRepositoryItem TrackLengthItem()
{
    TEditRepositoryItem item = PlainItem("TimeItemTrackLength", TEditItemKind::TimeEdit);
    item.LeftAligned = true;
    return item;
}

TEditRepositoryItem SparsItem()
{
    TEditRepositoryItem item = PlainItem("ComboBoxItemSpars", TEditItemKind::ComboBox);
    // The list order is the order in which the texts are offered.
    item.ComboItems = {QStringLiteral("AAD"), QStringLiteral("ADD"), QStringLiteral("DAD"), QStringLiteral("DDD")};
    item.PostOnChoice = true;
    return item;
}

} // namespace

TEditRepository::TEditRepository()
{
    // The names are lookup keys compared letter by letter, so a spelling such as
    // "LookupComboBoxItemCondtion" must stay the same here and wherever it is asked for.
    FItems = {
        LookupItem("LookupComboBoxItemMediaType", "dsMediaTypes", "MediaTypeName"),
        LookupItem("LookupComboBoxItemStatus", "dsStatuses", "Status"),
        LookupItem("LookupComboBoxItemCondtion", "dsConditions", "Condition"),
        LookupItem("LookupComboBoxItemGenre", "dsGenres", "Genre"),
        LookupItem("LookupComboBoxItemChannels", "dsChannels", "Chanells"),
        LookupItem("LookupComboBoxItemInstruments", "dsInstruments", "Instrument"),
        LookupItem("LookupComboBoxItemLocations", "dsLocations", "Location"),
        FriendsItem(),
        ReleasesItem(),
        PlainItem("ImageItemLarge", TEditItemKind::Image),
        PlainItem("ImageItemThumb", TEditItemKind::Image),
        HyperLinkItem(),
        CountriesItem(),
        DecimalMaskItem(),
        RatingItem(),
        TrackLengthItem(),
        SparsItem(),
        PlainItem("EditRepositoryCheckBoxItem", TEditItemKind::CheckBox),
    };
}

const TEditRepositoryItem *TEditRepository::Find(const QString &Name) const
{
    // Compares with regard to case and returns the first match, so a second item of the same name
    // would never be found.
    const auto found = std::find_if(FItems.begin(), FItems.end(),
                                    [&Name](const TEditRepositoryItem &Item) { return Item.Name == Name; });
    // Points into FItems, so it stays valid only while the repository lives and the vector is not
    // changed.
    return found == FItems.end() ? nullptr : &*found;
}

TEditRepositoryItem *TEditRepository::Find(const QString &Name)
{
    // as_const selects the const overload; without it this method would call itself forever.
    // Casting const away is allowed because this object is not const.
    return const_cast<TEditRepositoryItem *>(std::as_const(*this).Find(Name));
}
