/*
 * Turns raw byte counts and elapsed time into the figures of a progress report, keeping no state
 * between calls; ties in the time estimate and the percentage round to the even neighbour.
 */
#include "lookup/download/uDownloadProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>

double RoundHalfEven(double Value)
{
    const double floor = std::floor(Value);
    const double fraction = Value - floor;
    if (fraction > 0.5)
        return floor + 1;
    if (fraction < 0.5)
        return floor;
    // The parity of the floor settles a tie, below zero too: -2.5 has floor -3, which is odd, so
    // the result is -2.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

TDownloadProgress ComputeDownloadProgress(qint64 TotalSize, qint64 ResumeOffset, qint64 Received, quint64 ElapsedMs)
{
    TDownloadProgress progress;
    progress.TotalSize = TotalSize;
    progress.ElapsedSeconds = quint32(ElapsedMs / 1000);
    const double elapsed = progress.ElapsedSeconds;
    // With 4096000 bytes in all, 1024000 received and 10 seconds gone, the whole takes 40 seconds,
    // so 30 remain.
    if (Received != 0) {
        // A stalled or huge transfer can estimate more seconds than 32 bits hold.
        const double remaining = RoundHalfEven(double(TotalSize) / double(Received) * elapsed) - elapsed;
        progress.RemainingSeconds = qint32(std::clamp(remaining, double(std::numeric_limits<qint32>::min()),
                                                      double(std::numeric_limits<qint32>::max())));
    }
    progress.SpeedKBs = float(Received) / 1024.0f;
    if (progress.ElapsedSeconds != 0)
        progress.SpeedKBs /= float(progress.ElapsedSeconds);
    progress.BytesDone = ResumeOffset + Received;
    // A body that outgrows the announced size stays at 100.
    const double percent = TotalSize > 0 ? RoundHalfEven(double(progress.BytesDone) / double(TotalSize) * 100) : 0;
    progress.Percent = quint8(std::clamp(percent, 0.0, 100.0));
    return progress;
}
