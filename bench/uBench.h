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

// Runs the event loop until Done holds (asked after each round); false after TimeoutMs.
template <typename TDone>
bool WaitFor(TDone Done, int TimeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (Done())
            return true;
        if (timer.elapsed() > TimeoutMs)
            return false;
        QThread::usleep(200);
    }
}

// Settings and data of the run in a folder of their own, removed at the end.
class TPrivateUserFolders
{
public:
    TPrivateUserFolders()
    {
        if (!FRoot.isValid())
            throw std::runtime_error("no temporary folder");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FRoot.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(FRoot.filePath(QStringLiteral("data"))));
    }

private:
    QTemporaryDir FRoot;
};

