/*
 * Starts a built executable as a child process, waits for it within a limit and returns its exit
 * code and both output streams. The two public runners share one helper: the program gets the
 * variable that makes it quit after starting and 30 seconds, the bench runs without it for up to
 * 120.
 */
#include "support/TProgramRun.h"

#include <QCoreApplication>
#include <QProcess>

namespace krvtest {

namespace {

TProgramRun Run(const QString &Program, const QStringList &Arguments, bool QuitAfterStart, int TimeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (QuitAfterStart)
        environment.insert("KRV_QUIT_AFTER_START", "1");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(Program, Arguments);
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that no running child is left when the QProcess
        // is destroyed.
        process.waitForFinished();
        return {-1, QStringLiteral("timed out"), {}};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError()),
            QString::fromLocal8Bit(process.readAllStandardOutput())};
}

} // namespace

QString BuiltProgram()
{
    return QCoreApplication::applicationDirPath() + "/korvane";
}

TProgramRun RunProgram(const QString &Program, const QStringList &Arguments)
{
    return Run(Program, Arguments, true, 30000);
}

TProgramRun RunBench(const QStringList &Arguments)
{
    return Run(QCoreApplication::applicationDirPath() + "/korvane-bench", Arguments, false, 120000);
}

} // namespace krvtest
