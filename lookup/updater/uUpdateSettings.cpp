/*
 * Reads the update settings from the registry layer and decides from them whether an update is
 * due. Values are brought into range as they are read, so the decision works on a clamped interval
 * and on either a checked server address or none. The clock comes in as a parameter.
 */
#include "lookup/updater/uUpdateSettings.h"

#include "core/uDateTime.h"
#include "core/uRegistry.h"
#include "core/uTypes.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

#ifndef KRV_UPDATE_SERVER_URL
#define KRV_UPDATE_SERVER_URL ""
#endif

const QString AutoUpdateValue = QStringLiteral("Auto Update");
const QString AutoUpdateIntervalValue = QStringLiteral("Auto Update Interval");
const QString LastUpdatedValue = QStringLiteral("Last Updated");
const QString ServicesVerValue = QStringLiteral("ServicesVer");
const QString UpdateServerURLValue = QStringLiteral("UpdateServerURL");

namespace {

// Refuses a query, a fragment and user details as well as other schemes.
bool IsWebBase(const QString &Address)
{
    const QUrl url(Address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty();
}

} // namespace

QString UpdateServerURL()
{
    QString address = RegistryReadString(HKEY_CURRENT_USER, UpdateKeyPath, UpdateServerURLValue, QString()).trimmed();
    if (address.isEmpty())
        address = QStringLiteral(KRV_UPDATE_SERVER_URL);
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return IsWebBase(address) ? address : QString();
}

int ReadAutoUpdateInterval()
{
    // A stored 7 reads as 3 and a stored -1 as 0.
    return std::clamp(RegistryReadInteger(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateIntervalValue, 0), 0, 3);
}

int AutoUpdateIntervalDays(int Interval)
{
    constexpr int Days[] = {0, 3, 7, 30};
    return Days[std::clamp(Interval, 0, 3)];
}

QDateTime ReadLastUpdated()
{
    if (!RegistryValueExists(HKEY_CURRENT_USER, UpdateKeyPath, LastUpdatedValue))
        return {};
    QVariant value;
    RegistryReadValue(HKEY_CURRENT_USER, UpdateKeyPath, LastUpdatedValue, value, rdkFloat);
    const double days = value.toDouble();
    // The -1 is tested before the conversion, which would otherwise turn it into a real date.
    if (days == -1.0)
        return {};
    return DoubleToDateTime(days);
}

void WriteLastUpdated(const QDateTime &Moment)
{
    RegistryWriteDateTime(HKEY_CURRENT_USER, UpdateKeyPath, LastUpdatedValue, Moment);
}

bool IsUpdateDueAt(bool DefinitionsExist, const QDateTime &Now)
{
    // Comes first, so even missing definitions are not due without a server.
    if (UpdateServerURL().isEmpty())
        return false;
    if (!DefinitionsExist)
        return true;
    if (!RegistryReadBool(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateValue, true))
        return false;
    const QDateTime last = ReadLastUpdated();
    const int interval = ReadAutoUpdateInterval();
    if (!last.isValid() || interval == 0)
        return true;
    // A clock set back leaves "Last Updated" in the future: the distance counts either way.
    const double days = std::floor(std::abs(static_cast<double>(last.msecsTo(Now))) / 86400000.0);
    // Only full days count: with interval 1, 2 days and 23 hours floor to 2 and are not due, while
    // 3 days are.
    return days >= AutoUpdateIntervalDays(interval);
}
