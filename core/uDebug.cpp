/*
 * Formats lines and hands them to one installed sink, which SinkLock guards against being replaced
 * during a call.
 */
#include "core/uDebug.h"

#include "core/uDateText.h"
#include "core/uTypes.h"

#include <QDateTime>
#include <QLocale>
#include <QMutex>

namespace {
QMutex SinkLock;
TDebugLogSink Sink;
} // namespace

void SetDebugLogSink(TDebugLogSink NewSink)
{
    QMutexLocker lock(&SinkLock);
    Sink = std::move(NewSink);
}

bool DebugLogActive()
{
    if (!DebugMode)
        return false;
    QMutexLocker lock(&SinkLock);
    return bool(Sink);
}

QString DebugLogLine(const QDateTime &Moment, const QString &Text)
{
    // The long time format: the short one of most locales has no seconds.
    const QLocale locale;
    return FormatArgs(QStringLiteral("[%s %s] %s"), DateDisplayText(Moment.date()),
                      locale.toString(Moment.time(), QLocale::LongFormat), Text);
}

void DebugLog(const QString &Text)
{
    if (!DebugMode)
        return;
    // The line is built before locking, so formatting does not hold up other threads.
    const QString line = DebugLogLine(QDateTime::currentDateTime(), Text);
    // The sink runs with the lock held and QMutex is not recursive, so a sink must not call
    // DebugLog.
    QMutexLocker lock(&SinkLock);
    if (Sink)
        Sink(line);
}
