/*
 * Checks the target, lets the caller fill a working file and commits it, turning failures on the
 * way into one message with target and cause.
 */
#include "ui/widgets/export/TExportTarget.h"

#include "core/TWorkingFile.h"
#include "core/uFormat.h"
#include "core/uZRStrings.h"

#include <stdexcept>

#include <QFileInfo>

namespace {

[[noreturn]] void Fail(const QString &Target, const QString &Cause)
{
    throw std::runtime_error(FormatArgs(Translate(QStringLiteral("cSExportFailed")), Target, Cause).toStdString());
}

} // namespace

void WriteThroughTemporary(const QString &FileName, const std::function<void(TCheckedFile &)> &Write)
{
    const QFileInfo target(QFileInfo(FileName).absoluteFilePath());
    if (!QFileInfo(target.absolutePath()).isDir())
        Fail(target.filePath(), Translate(QStringLiteral("cSExportFolderMissing")));
    if (target.exists() && !target.isFile())
        Fail(target.filePath(), Translate(QStringLiteral("cSExportNotAFile")));
    // The checks above stay outside this block, or their messages would be caught and wrapped a
    // second time. An exception from Write skips Commit.
    try {
        TWorkingFile working(target.filePath());
        Write(working.File());
        working.Commit();
    } catch (const std::exception &Error) {
        Fail(target.filePath(), QString::fromUtf8(Error.what()));
    }
}
