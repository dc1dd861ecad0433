#pragma once
// The figures of one progress report of a download, computed from the byte counts and the
// time since the body began.

#include <QtGlobal>

struct TDownloadProgress
{
    qint64 TotalSize = 0;         // resume offset plus the size the answer announced
    qint64 BytesDone = 0;         // resume offset plus the bytes of this transfer
    quint32 ElapsedSeconds = 0;   // whole seconds since the body began, rounded down
    qint32 RemainingSeconds = 0;
    quint8 Percent = 0;           // 0 to 100
    float SpeedKBs = 0;           // kilobytes per second; in the first second, kilobytes so far
};

// Nearest integer, a value exactly halfway going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double Value);

// Received: bytes of this transfer so far; ElapsedMs: milliseconds since the body began.
TDownloadProgress ComputeDownloadProgress(qint64 TotalSize, qint64 ResumeOffset, qint64 Received, quint64 ElapsedMs);
