// korvane-bench: synthetic collections and timings of the program's real code.

#include "bench/uBench.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace {

struct TBenchEntry
{
    QString Usage;
    TBenchCommand Command;
};

// A function-local static is built on first use, which matters because static TBenchRegistrar
// objects in other source files fill the map before main() runs, in an order C++ does not fix
// between files.
std::map<QString, TBenchEntry> &Registry()
{
    static std::map<QString, TBenchEntry> registry;
    return registry;
}

QElapsedTimer &MainEntry()
{
    static QElapsedTimer timer;
    return timer;
}

int PrintUsage()
{
    std::fprintf(stderr, "usage: korvane-bench <command> [options]\n");
    for (const auto &[name, entry] : Registry())
        std::fprintf(stderr, "  %s\n", qPrintable(entry.Usage));
    // Exit code 2 marks a wrong call, as distinct from the 1 that main() returns when a command
    // throws.
    return 2;
}

} // namespace

TBenchRegistrar::TBenchRegistrar(const char *Name, const char *Usage, TBenchCommand Command)
{
    Registry()[QString::fromLatin1(Name)] = {QString::fromLatin1(Usage), std::move(Command)};
}

const QElapsedTimer &MainEntryTimer()
{
    return MainEntry();
}

QString BenchOption(const QStringList &Args, const QString &Name, const QString &Default)
{
    const qsizetype at = Args.indexOf(QStringLiteral("--") + Name);
    // An option standing last has no value after it, so it gives Default as well.
    return at >= 0 && at + 1 < Args.size() ? Args.at(at + 1) : Default;
}

QString CollectionFileArgument(const QStringList &Args, const char *Command, const QStringList &Options)
{
    // One file and then whole pairs make an odd count: FILE --loans 50 is three arguments and
    // passes, FILE --loans is two and is refused.
    bool wellFormed = !Args.isEmpty() && !Args.first().startsWith(u'-') && Args.size() % 2 == 1;
    for (qsizetype i = 1; wellFormed && i < Args.size(); i += 2)
        wellFormed = Args.at(i).startsWith(QStringLiteral("--")) && Options.contains(Args.at(i).mid(2));
    if (!wellFormed)
        throw std::runtime_error(std::string(Command) + ": give the collection file");
    const QFileInfo file(Args.first());
    if (!file.isFile())
        throw std::runtime_error(std::string(Command) + ": no such file");
    return file.absoluteFilePath();
}

QString CopyOfCollection(const QString &File, const QTemporaryDir &Folder, const char *Command)
{
    const QString copy = Folder.filePath(QFileInfo(File).fileName());
    // QFile::copy does not overwrite, so a file of the same name already in Folder ends in the
    // exception too.
    if (!Folder.isValid() || !QFile::copy(File, copy))
        throw std::runtime_error(std::string(Command) + ": the collection could not be copied");
    return copy;
}

double PeakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The kernel gives the value in kB: "VmHWM:   51200 kB" is cut to "51200 kB", and 51200 / 1024
    // gives 50 MB.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QString Seconds(const QElapsedTimer &Timer)
{
    return QString::number(double(Timer.nsecsElapsed()) / 1e9, 'f', 3);
}

double Milliseconds(const QElapsedTimer &Timer)
{
    return double(Timer.nsecsElapsed()) / 1e6;
}

void PrintFigures(const QStringList &Pairs)
{
    std::printf("%s\n", qPrintable(Pairs.join(u' ')));
    std::fflush(stdout);
}

int main(int argc, char **argv)
{
    // Started before QApplication is built, so figures taken from this timer include Qt's own
    // start.
    MainEntry().start();
    // Qt reads the platform while QApplication is constructed, so the variable must be set before
    // that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || !Registry().contains(args.first()))
        return PrintUsage();
    // takeFirst also removes the command's name, so the command sees only its own arguments.
    const TBenchEntry &entry = Registry().at(args.takeFirst());
    try {
        return entry.Command(args);
    } catch (const std::exception &Error) {
        std::fprintf(stderr, "korvane-bench: %s\n", Error.what());
        return 1;
    }
}
