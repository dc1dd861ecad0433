#pragma once
// Collects the debug log's lines for as long as the object lives: debug mode is switched on
// and the log's sink points here. Leaving the scope, also through a failed check, puts debug
// mode back as it was and removes the sink, so no later line is written into a dead list.

#include "core/uDebug.h"
#include "core/uTypes.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace krvtest {

class TDebugLogCapture
{
public:
    TDebugLogCapture() : FDebugModeBefore(DebugMode)
    {
        DebugMode = true;
        SetDebugLogSink([this](const QString &Line) {
            QMutexLocker lock(&FLock);
            FLines.append(Line);
        });
    }
    ~TDebugLogCapture()
    {
        SetDebugLogSink(nullptr);
        DebugMode = FDebugModeBefore;
    }
    TDebugLogCapture(const TDebugLogCapture &) = delete;
    TDebugLogCapture &operator=(const TDebugLogCapture &) = delete;

    // The lines so far; lines may come from any thread.
    QStringList Lines() const
    {
        QMutexLocker lock(&FLock);
        return FLines;
    }
    void Clear()
    {
        QMutexLocker lock(&FLock);
        FLines.clear();
    }

private:
    const bool FDebugModeBefore;
    mutable QMutex FLock;
    QStringList FLines;
};

} // namespace krvtest
