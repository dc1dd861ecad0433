#pragma once
// korvane-bench: each subcommand lives in its own bench_<name>.cpp and registers itself
// with a static TBenchRegistrar; main.cpp dispatches on the first argument. Subcommands
// print their figures as key=value pairs, the summary as the last line.

#include <functional>
#include <random>

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TSQLiteConnection;

// Arguments after the subcommand's name; the result is the process exit code.
using TBenchCommand = std::function<int(const QStringList &Args)>;

struct TBenchRegistrar
{
    TBenchRegistrar(const char *Name, const char *Usage, TBenchCommand Command);
};

// The value after "--Name" in Args, or Default.
QString BenchOption(const QStringList &Args, const QString &Name, const QString &Default = QString());
// The absolute path of the collection file that Args name first; after it Args may hold only
// "--name value" pairs of Options. Anything else throws the Command's usage.
QString CollectionFileArgument(const QStringList &Args, const char *Command, const QStringList &Options = {});
// A copy of the collection File in Folder, so that a run that writes changes no file of the
// user's; its path.
QString CopyOfCollection(const QString &File, const QTemporaryDir &Folder, const char *Command);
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
// Adds 25 friends and Loans loans of random releases among the IDs 1 to Releases: about a
// third returned, the rest due in the past, in the future or never, around today so that
// every status shows.
void AddBenchLoans(TSQLiteConnection &Db, int Releases, int Loans, std::mt19937 &Random);
