#pragma once
// korvane-bench: each subcommand lives in its own bench_<name>.cpp and registers itself
// with a static TBenchRegistrar; main.cpp dispatches on the first argument. Subcommands
// print their figures as key=value pairs, the summary as the last line.

#include <functional>
#include <stdexcept>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QString>
#include <QStringList>

// Arguments after the subcommand's name; the result is the process exit code.
using TBenchCommand = std::function<int(const QStringList &Args)>;

struct TBenchRegistrar
{
    TBenchRegistrar(const char *Name, const char *Usage, TBenchCommand Command);
};

// The value after "--Name" in Args, or Default.
QString BenchOption(const QStringList &Args, const QString &Name, const QString &Default = QString());
// Started as main() is entered: the origin of the start-up figures.
const QElapsedTimer &MainEntryTimer();
// Peak resident memory of this process in MB (VmHWM).
double PeakMemoryMB();
// Seconds since Timer started, as printed (three decimals).
QString Seconds(const QElapsedTimer &Timer);
// Milliseconds since Timer started, to the nanosecond.
double Milliseconds(const QElapsedTimer &Timer);
// Prints one line of key=value pairs and flushes.
void PrintFigures(const QStringList &Pairs);
