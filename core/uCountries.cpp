/*
 * Keeps a fixed table of country codes and names and builds selectable lists from it. A country's
 * position in the table doubles as its image index, both when looked up by code and when list
 * items are created. CreateCountryItems copies the table into items behind an extra empty entry,
 * and SortCountryItems can then reorder them by name. Each item carries its own image index, so
 * sorting does not separate a country from its picture. The table itself is constant and is never
 * reordered.
 */
#include "core/uCountries.h"

#include <algorithm>
#include <array>

namespace {

// The order of the rows matters: AD is image 0, AE is 1 and ZW is 240. A row inserted in the
// middle shifts the index of every later country, so the images have to be changed in step. The
// array size must follow the number of rows too: too many rows do not compile, and too few leave
// blank entries at the end.
constexpr std::array<TCountry, 241> Countries = {{
    {"AD", "Andorra"},
    {"AE", "United Arab Emirates"},
    {"AF", "Afghanistan"},
    {"AG", "Antigua and Barbuda"},
    {"AI", "Anguilla"},
    {"AL", "Albania"},
    {"AM", "Armenia"},
    {"AN", "Netherlands Antilles"},
    {"AO", "Angola"},
    {"AR", "Argentina"},
    {"AS", "American Samoa"},
    {"AT", "Austria"},
    {"AU", "Australia"},
    {"AW", "Aruba"},
    {"AX", "Aland Islands"},
    {"AZ", "Azerbaijan"},
    {"BA", "Bosnia and Herzegovina"},
    {"BB", "Barbados"},
    {"BD", "Bangladesh"},
    {"BE", "Belgium"},
    {"BF", "Burkina Faso"},
    {"BG", "Bulgaria"},
    {"BH", "Bahrain"},
    {"BI", "Burundi"},
    {"BJ", "Benin"},
    {"BM", "Bermuda"},
    {"BN", "Brunei"},
    {"BO", "Bolivia"},
    {"BR", "Brazil"},
    {"BS", "Bahamas"},
    {"BT", "Bhutan "},
    {"BV", "Bouvet Island"},
    {"BW", "Botswana"},
    {"BY", "Belarus"},
    {"BZ", "Belize"},
    {"CA", "Canada"},
    {"CC", "Cocos (Keeling) Islands"},
    {"CD", "Congo, Democratic Republic"},
    {"CF", "Central African Republic"},
    {"CG", "Congo"},
    {"CH", "Switzerland"},
    {"CI", "Ivory Coast"},
    {"CK", "Cook Islands"},
    {"CL", "Chile"},
    {"CM", "Cameroon"},
    {"CN", "China"},
    {"CO", "Colombia"},
    {"CR", "Costa Rica"},
    {"CS", "Serbia and Montenegro"},
    {"CU", "Cuba "},
    {"CV", "Cape Verde"},
    {"CX", "Christmas Island"},
    {"CY", "Cyprus"},
    {"CZ", "Czech Republic"},
    {"DE", "Germany"},
    {"DJ", "Djibouti"},
    {"DK", "Denmark"},
    {"DM", "Dominica"},
    {"DO", "Dominican Republic"},
    {"DZ", "Algeria"},
    {"EC", "Ecuador"},
    {"EE", "Estonia"},
    {"EG", "Egypt"},
    {"EH", "Western Sahara"},
    {"ER", "Eritrea"},
    {"ES", "Spain"},
    {"ET", "Ethiopia"},
    {"FI", "Finland"},
    {"FJ", "Fiji"},
    {"FK", "Falkland Islands"},
    {"FM", "Micronesia"},
    {"FO", "Faroe Islands"},
    {"FR", "France"},
    {"GA", "Gabon"},
    {"GB", "United Kingdom"},
    {"GD", "Grenada"},
    {"GE", "Georgia"},
    {"GF", "French Guiana"},
    {"GH", "Ghana"},
    {"GI", "Gibraltar"},
    {"GL", "Greenland"},
    {"GM", "The Gambia"},
    {"GN", "Guinea"},
    {"GP", "Guadeloupe"},
    {"GQ", "Equatorial Guinea"},
    {"GR", "Greece"},
    {"GS", "South Georgia"},
    {"GT", "Guatemala"},
    {"GU", "Guam"},
    {"GW", "Guinea-Bissau"},
    {"GY", "Guyana"},
    {"HK", "Hong Kong"},
    {"HM", "Heard Island and McDonald Islands"},
    {"HN", "Honduras"},
    {"HR", "Croatia"},
    {"HT", "Haiti"},
    {"HU", "Hungary"},
    {"ID", "Indonesia"},
    {"IE", "Ireland"},
    {"IL", "Israel"},
    {"IN", "India"},
    {"IO", "British Indian Ocean Territory"},
    {"IQ", "Iraq "},
    {"IR", "Iran "},
    {"IS", "Iceland"},
    {"IT", "Italy"},
    {"JM", "Jamaica"},
    {"JO", "Jordan"},
    {"JP", "Japan"},
    {"KE", "Kenya"},
    {"KG", "Kyrgyzstan"},
    {"KH", "Cambodia"},
    {"KI", "Kiribati"},
    {"KM", "Comoros"},
    {"KN", "Saint Kitts and Nevis"},
    {"KP", "North Korea"},
    {"KR", "South Korea"},
    {"KW", "Kuwait"},
    {"KY", "Cayman Islands"},
    {"KZ", "Kazakhstan"},
    {"LA", "Laos"},
    {"LB", "Lebanon"},
    {"LC", "Saint Lucia"},
    {"LI", "Liechtenstein"},
    {"LK", "Sri Lanka"},
    {"LR", "Liberia"},
    {"LS", "Lesotho"},
    {"LT", "Lithuania"},
    {"LU", "Luxembourg"},
    {"LV", "Latvia"},
    {"LY", "Libya"},
    {"MA", "Morocco"},
    {"MC", "Monaco"},
    {"MD", "Moldova"},
    {"ME", "Montenegro"},
    {"MG", "Madagascar"},
    {"MH", "Marshall Islands"},
    {"MK", "Macedonia"},
    {"ML", "Mali"},
    {"MM", "Myanmar"},
    {"MN", "Mongolia"},
    {"MO", "Macao"},
    {"MP", "Northern Mariana Islands"},
    {"MQ", "Martinique"},
    {"MR", "Mauritania"},
    {"MS", "Montserrat"},
    {"MT", "Malta"},
    {"MU", "Mauritius"},
    {"MV", "Maldives"},
    {"MW", "Malawi"},
    {"MX", "Mexico"},
    {"MY", "Malaysia"},
    {"MZ", "Mozambique"},
    {"NA", "Namibia"},
    {"NC", "New Caledonia"},
    {"NE", "Niger"},
    {"NF", "Norfolk Island"},
    {"NG", "Nigeria"},
    {"NI", "Nicaragua"},
    {"NL", "Netherlands"},
    {"NO", "Norway"},
    {"NP", "Nepal"},
    {"NR", "Nauru"},
    {"NU", "Niue"},
    {"NZ", "New Zealand"},
    {"OM", "Oman"},
    {"PA", "Panama"},
    {"PE", "Peru"},
    {"PF", "French Polynesia"},
    {"PG", "Papua New Guinea"},
    {"PH", "Philippines"},
    {"PK", "Pakistan"},
    {"PL", "Poland"},
    {"PM", "Saint Pierre and Miquelon"},
    {"PN", "Pitcairn"},
    {"PR", "Puerto Rico"},
    {"PS", "Palestine"},
    {"PT", "Portugal"},
    {"PW", "Palau"},
    {"PY", "Paraguay"},
    {"QA", "Qatar"},
    {"RE", "Reunion"},
    {"RO", "Romania"},
    {"RS", "Serbia"},
    {"RU", "Russia"},
    {"RW", "Rwanda"},
    {"SA", "Saudi Arabia"},
    {"SB", "Solomon Islands"},
    {"SC", "Seychelles"},
    {"SD", "Sudan"},
    {"SE", "Sweden"},
    {"SG", "Singapore"},
    {"SH", "Saint Helena"},
    {"SI", "Slovenia"},
    {"SJ", "Svalbard and Jan Mayen"},
    {"SK", "Slovakia"},
    {"SL", "Sierra Leone"},
    {"SM", "San Marino"},
    {"SN", "Senegal"},
    {"SO", "Somalia"},
    {"SR", "Suriname"},
    {"ST", "Sao Tome and Principe"},
    {"SV", "El Salvador"},
    {"SY", "Syria"},
    {"SZ", "Swaziland"},
    {"TC", "Turks and Caicos Islands"},
    {"TD", "Chad"},
    {"TF", "French Southern Territories"},
    {"TG", "Togo"},
    {"TH", "Thailand"},
    {"TJ", "Tajikistan"},
    {"TK", "Tokelau"},
    {"TL", "Timor-Leste"},
    {"TM", "Turkmenistan"},
    {"TN", "Tunisia"},
    {"TO", "Tonga"},
    {"TR", "Turkey"},
    {"TT", "Trinidad and Tobago"},
    {"TV", "Tuvalu"},
    {"TW", "Taiwan"},
    {"TZ", "Tanzania"},
    {"UA", "Ukraine"},
    {"UG", "Uganda"},
    {"UM", "United States Minor Outlying Islands"},
    {"US", "United States "},
    {"UY", "Uruguay"},
    {"UZ", "Uzbekistan"},
    {"VA", "Holy See"},
    {"VC", "Saint Vincent and the Grenadines"},
    {"VE", "Venezuela"},
    {"VG", "British Virgin Islands"},
    {"VI", "U.S. Virgin Islands"},
    {"VN", "Vietnam"},
    {"VU", "Vanuatu"},
    {"WF", "Wallis and Futuna"},
    {"WS", "Samoa"},
    {"YE", "Yemen"},
    {"YT", "Mayotte"},
    {"ZA", "South Africa"},
    {"ZM", "Zambia"},
    {"ZW", "Zimbabwe"},
}};

// Maps a to z onto A to Z and leaves other characters alone: b is 98, and 98 - 97 + 65 gives 66,
// which is B. Accented letters are not folded, and the result does not depend on the user's
// locale.
char16_t FoldAsciiCase(QChar Char)
{
    const char16_t code = Char.unicode();
    return (code >= u'a' && code <= u'z') ? char16_t(code - u'a' + u'A') : code;
}

// Negative, zero or positive as Left sorts before, with or after Right.
int CompareDescriptions(const QString &Left, const QString &Right)
{
    // Only the part both texts have can be compared character by character; reading further would
    // run past the end of the shorter one.
    const qsizetype common = std::min(Left.size(), Right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t left = FoldAsciiCase(Left.at(i));
        const char16_t right = FoldAsciiCase(Right.at(i));
        // The first difference decides, whatever the lengths: Oman sorts after Norway because O is
        // greater than N.
        if (left != right)
            return left < right ? -1 : 1;
    }
    // Reached when one text is the beginning of the other, or both are equal apart from ASCII
    // case. The shorter one comes first: Niger against Nigeria gives 5 - 7 = -2.
    return int(Left.size() - Right.size());
}

} // namespace

// Returns a view of the static table, not a copy, so it stays valid for the whole run of the
// program.
std::span<const TCountry> CountryList()
{
    return Countries;
}

// Searches from the start for an exact, case-sensitive match: AF gives 2, while af, an empty code
// or an unknown one gives -1. Callers must check for -1 before using the result as an index.
int CountryImageIndex(const QString &Code)
{
    const auto found = std::find_if(Countries.begin(), Countries.end(),
                                    [&Code](const TCountry &Country) { return Code == QLatin1String(Country.Code); });
    return found == Countries.end() ? -1 : int(found - Countries.begin());
}

// The items come in table order, ordered by code and not by name; SortCountryItems is a separate
// step. Until then the country at table position i is item i + 1, because the empty entry comes
// first.
std::vector<TCountryItem> CreateCountryItems()
{
    std::vector<TCountryItem> items;
    // One more than the table holds, for the empty entry.
    items.reserve(Countries.size() + 1);
    // The empty entry has no code and uses -1, the same value CountryImageIndex returns when there
    // is no picture.
    items.push_back({QString(), QString::fromLatin1(CountryEmptyDescription), -1});
    for (int i = 0; i < int(Countries.size()); ++i)
        items.push_back({QString::fromLatin1(Countries[i].Code), QString::fromLatin1(Countries[i].Description), i});
    return items;
}

// Sorts by description with the empty entry on top. The image indexes move with their items: after
// sorting, the full list starts with the empty entry, then Afghanistan (2), Aland Islands (14) and
// Albania (5). An item's position must therefore not be used as its image index.
void SortCountryItems(std::vector<TCountryItem> &Items)
{
    if (Items.size() < 2)
        return;
    // Created once outside the comparison, which runs many times during a sort.
    const QString empty = QString::fromLatin1(CountryEmptyDescription);
    // A stable sort keeps items with equal descriptions in the order they had before.
    std::stable_sort(Items.begin(), Items.end(), [&empty](const TCountryItem &Left, const TCountryItem &Right) {
        // The empty entry is recognised by its description, not by its missing code or its index
        // of -1, so changing that text in an item makes it sort like a country.
        const bool leftEmpty = Left.Description == empty;
        const bool rightEmpty = Right.Description == empty;
        // An empty entry goes before any country. Two empty entries must compare as equal, so the
        // result is false in both directions; returning true for both would break the strict
        // ordering std::stable_sort requires.
        if (leftEmpty || rightEmpty)
            return leftEmpty && !rightEmpty;
        return CompareDescriptions(Left.Description, Right.Description) < 0;
    });
}
