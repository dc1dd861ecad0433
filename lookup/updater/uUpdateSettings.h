#pragma once
// The update-check settings under UpdateKeyPath and the decision whether the service
// definitions are due for an update.

#include <QDateTime>
#include <QString>

extern const QString AutoUpdateValue;          // Boolean, default true
extern const QString AutoUpdateIntervalValue;  // 0 every start, 1 three days, 2 seven, 3 thirty
extern const QString LastUpdatedValue;         // date-time, missing or -1: never
extern const QString ServicesVerValue;         // integer, default -1
extern const QString UpdateServerURLValue;     // text, only ever read

// The base address of the update server: the setting, else the address the build names
// (KRV_UPDATE_SERVER_URL). Empty when neither is an http(s) address with a host.
QString UpdateServerURL();
// The stored interval clamped into 0..3.
int ReadAutoUpdateInterval();
// Days the interval stands for (0 for every start).
int AutoUpdateIntervalDays(int Interval);
// When the updater last finished with an update or found none newer; invalid: never.
QDateTime ReadLastUpdated();
void WriteLastUpdated(const QDateTime &Moment);

// The due decision at Now: definitions missing, else the switch, the last update and the
// interval. Never due without an update server.
bool IsUpdateDueAt(bool DefinitionsExist, const QDateTime &Now);
