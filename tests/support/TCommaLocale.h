#pragma once
// The locale a German user's program runs in, as Qt sets it up from the environment: LC_ALL,
// the C library's locale and Qt's default locale, all de_DE.UTF-8 (decimal comma). Built into
// Folder when the system has none installed. Everything is restored when the object goes.

#include <string>

#include <QByteArray>
#include <QString>

namespace krvtest {

class TCommaLocale
{
public:
    explicit TCommaLocale(const QString &Folder);
    ~TCommaLocale();
    TCommaLocale(const TCommaLocale &) = delete;
    TCommaLocale &operator=(const TCommaLocale &) = delete;

    // False when no such locale could be set (the test should skip).
    bool IsSet() const { return FSet; }

private:
    std::string FOldLocale;
    QByteArray FOldLcAll;
    QByteArray FOldLocPath;
    bool FSet = false;
};

// Only the C library's numeric locale, de_DE.UTF-8 (built into Folder when missing); false when
// it cannot be set. The caller restores it.
bool SetCommaNumericLocale(const QString &Folder);

} // namespace krvtest
