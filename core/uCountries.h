#pragma once
// The countries a release can name: ISO 3166-1 alpha-2 codes as the collection stores them
// (withdrawn codes such as AN and CS included, since older collections hold them) with
// their English descriptions. A code's position in CountryList() is the index of its
// flag in the image module.

#include <span>
#include <vector>

#include <QString>

struct TCountry
{
    const char *Code;
    const char *Description;
};

// The 241 countries in alphabetical order of their codes (AD first, ZW last).
std::span<const TCountry> CountryList();
// Index of Code in CountryList() (its flag's image index), or -1 when it is not listed.
int CountryImageIndex(const QString &Code);
// The code of the country whose description is Name, both trimmed and ASCII letters compared
// without regard to case ("sweden" is SE); the empty text for a name not listed.
QString CountryCodeOfName(const QString &Name);

// One entry of the country picker: the value stored, the text shown, the flag index.
struct TCountryItem
{
    QString Value;
    QString Description;
    int ImageIndex = -1;
};

inline constexpr const char *CountryEmptyDescription = "Empty";

// "Empty" (value "", no flag) followed by the countries in code order.
std::vector<TCountryItem> CreateCountryItems();
// Sorts the picker's items: "Empty" first, the rest by description, comparing ASCII
// letters without regard to case and other characters by their code.
void SortCountryItems(std::vector<TCountryItem> &Items);
