/*
 * Puts a prepared folder at a target path by renaming and hands back any failure as text. A
 * missing target takes one plain rename. An existing one is exchanged in one system call or, where
 * that is not supported, replaced by two renames with a way back.
 */
#include "lookup/updater/uFolderSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

QString SystemError(const QString &What)
{
    // Reads errno, so it has to run before any other call can change it.
    return What + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool ExchangePaths(const QByteArray &A, const QByteArray &B)
{
#ifdef SYS_renameat2
    return syscall(SYS_renameat2, AT_FDCWD, A.constData(), AT_FDCWD, B.constData(), RENAME_EXCHANGE) == 0;
#else
    // Reports the missing call as a kernel would, which sends the caller to its fallback.
    errno = ENOSYS;
    return false;
#endif
}

} // namespace

QString SwapInFolder(const QString &Staging, const QString &Target)
{
    // Cleaning drops a trailing slash, so the ".old" added later names a sibling and not a child.
    const QByteArray staging = QFile::encodeName(QDir::cleanPath(Staging));
    const QByteArray target = QFile::encodeName(QDir::cleanPath(Target));
    if (!QFileInfo::exists(Target)) {
        if (std::rename(staging.constData(), target.constData()) != 0)
            return SystemError(QStringLiteral("Cannot move the new folder in place"));
        return {};
    }
    if (!ExchangePaths(staging, target)) {
        if (errno != ENOSYS && errno != EINVAL)
            return SystemError(QStringLiteral("Cannot exchange the folders"));
        // No atomic exchange here: move the old folder aside, the new one in, and back on failure.
        const QByteArray aside = staging + ".old";
        if (std::rename(target.constData(), aside.constData()) != 0)
            return SystemError(QStringLiteral("Cannot move the old folder aside"));
        if (std::rename(staging.constData(), target.constData()) != 0) {
            // The text is built before the restoring rename, which may overwrite errno.
            const QString reason = SystemError(QStringLiteral("Cannot move the new folder in place"));
            std::rename(aside.constData(), target.constData());
            return reason;
        }
        QDir(QFile::decodeName(aside)).removeRecursively();
        return {};
    }
    // The old definitions now lie at the staging path.
    QDir(Staging).removeRecursively();
    return {};
}
