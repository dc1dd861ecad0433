#pragma once
// The debug log: time-stamped lines shown in the debug window while the program runs with
// "-debug". Callable from any thread; lines reach the window in the order they were written.

#include "core/uFormat.h"

#include <functional>

#include <QDateTime>
#include <QString>

// Receives each finished line; the debug window installs it once the main window exists.
// It must be safe to call from any thread (the window posts the line to itself).
using TDebugLogSink = std::function<void(const QString &Line)>;
void SetDebugLogSink(TDebugLogSink Sink);

bool DebugLogActive();
// "[date time] Text" in the user's locale: the short date and the long time (with seconds).
QString DebugLogLine(const QDateTime &Moment, const QString &Text);
void DebugLog(const QString &Text);

template <typename... TArgs>
void DebugLogFmt(const QString &Fmt, const TArgs &...Args)
{
    if (DebugLogActive())
        DebugLog(FormatArgs(Fmt, Args...));
}
