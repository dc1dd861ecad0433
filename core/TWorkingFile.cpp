/*
 * Replaces a file in one step: the constructor opens a hidden file beside the target, the caller
 * fills it, and Commit renames it over the target. Without a successful Commit the destructor
 * deletes it.
 */
#include "core/TWorkingFile.h"

#include "core/uFileUtils.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include <QFile>
#include <QFileInfo>

namespace {

QString HiddenWorkingName(const QString &Target)
{
    // The same folder means the same file system, which rename requires.
    const QFileInfo target(Target);
    return MakeTempFileName(QLatin1Char('.') + target.fileName() + QStringLiteral(".part"), target.absolutePath(),
                            QStringLiteral("."));
}

// A link stays a link: its file is the one replaced.
QString ReplacedFile(const QString &Target)
{
    const QFileInfo target(Target);
    return target.isSymLink() ? target.symLinkTarget() : target.absoluteFilePath();
}

[[noreturn]] void Fail(const QString &Cause)
{
    throw std::runtime_error(Cause.toStdString());
}

} // namespace

// FTarget is declared first and so is ready, with a link resolved, when FFile takes its name from
// it.
TWorkingFile::TWorkingFile(const QString &Target)
    : FTarget(ReplacedFile(Target)), FFile(HiddenWorkingName(FTarget))
{
    if (!FFile.open(QIODevice::WriteOnly))
        Fail(FFile.errorString());
    // The replaced file's readers keep their access.
    if (QFileInfo::exists(FTarget))
        QFile::setPermissions(FFile.FileName(), QFileInfo(FTarget).permissions());
}

TWorkingFile::~TWorkingFile()
{
    if (FCommitted)
        return;
    FFile.close();
    QFile::remove(FFile.FileName());
}

void TWorkingFile::Commit()
{
    // Finish must succeed before the rename, or an incomplete file could replace a good one.
    if (!FFile.Finish())
        Fail(FFile.errorString());
    if (std::rename(QFile::encodeName(FFile.FileName()).constData(), QFile::encodeName(FTarget).constData()) != 0)
        Fail(WriteFailureText(errno));
    FCommitted = true;
}
