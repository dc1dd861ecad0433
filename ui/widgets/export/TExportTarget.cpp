#include "ui/widgets/export/TExportTarget.h"

#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uZRStrings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <QFile>
#include <QFileInfo>

namespace {

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

TExportTarget::TExportTarget(const QString &FileName) : FTarget(QFileInfo(FileName).absoluteFilePath())
{
    const QFileInfo target(FTarget);
    if (!QFileInfo(target.absolutePath()).isDir())
        Fail(Translate(QStringLiteral("cSExportFolderMissing")));
    if (target.exists() && !target.isFile())
        Fail(Translate(QStringLiteral("cSExportNotAFile")));
    FWorking = MakeTempFileName(QLatin1Char('.') + target.fileName() + QStringLiteral(".part"), target.absolutePath());
}

TExportTarget::~TExportTarget()
{
    if (!FCommitted && !FWorking.isEmpty())
        QFile::remove(FWorking);
}

void TExportTarget::Fail(const QString &Reason) const
{
    throw std::runtime_error(FormatArgs(Translate(QStringLiteral("cSExportFailed")), FTarget, Reason).toStdString());
}

void TExportTarget::Commit()
{
    const QByteArray working = QFile::encodeName(FWorking);
    const int handle = ::open(working.constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        Fail(SystemError());
    const bool synced = ::fsync(handle) == 0;
    const QString reason = SystemError();
    ::close(handle);
    if (!synced)
        Fail(reason);
    if (std::rename(working.constData(), QFile::encodeName(FTarget).constData()) != 0)
        Fail(SystemError());
    FCommitted = true;
}

void WriteThroughTemporary(const QString &FileName, const std::function<void(TExportTarget &)> &Write)
{
    TExportTarget target(FileName);
    Write(target);
    target.Commit();
}
