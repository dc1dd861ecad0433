#include "core/uDebug.h"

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

void DebugLog(const QString &Text)
{
    if (!DebugMode)
        return;
    const QString line = FormatArgs(QStringLiteral("[%s] %s"),
        QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat), Text);
    QMutexLocker lock(&SinkLock);
    if (Sink)
        Sink(line);
}
