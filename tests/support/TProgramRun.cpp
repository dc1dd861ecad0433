#include "support/TProgramRun.h"

#include <QCoreApplication>
#include <QProcess>

namespace krvtest {

QString BuiltProgram()
{
    return QCoreApplication::applicationDirPath() + "/korvane";
}

TProgramRun RunProgram(const QString &Program, const QStringList &Arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KRV_QUIT_AFTER_START", "1");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(Program, Arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("timed out")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace krvtest
