/*
 * A write-only QIODevice over a POSIX file descriptor that remembers its first error. Writes go
 * through writeData, which refuses to continue after a failure; Finish then syncs, closes and
 * gives the verdict on the whole file. Call it before close or destruction, which report nothing.
 */
#include "core/TCheckedFile.h"

#include "core/uZRStrings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>

QString WriteFailureText(int ErrorNumber)
{
    switch (ErrorNumber) {
    case ENOSPC:
    case EDQUOT: return Translate(QStringLiteral("cSWriteDiskFull"));
    case EFBIG: return Translate(QStringLiteral("cSWriteFileTooLarge"));
    case EACCES:
    case EPERM: return Translate(QStringLiteral("cSWriteAccessDenied"));
    case EROFS: return Translate(QStringLiteral("cSWriteReadOnlyDisk"));
    default: return QString::fromLocal8Bit(std::strerror(ErrorNumber)) + QLatin1Char('.');
    }
}

TCheckedFile::TCheckedFile(const QString &FileName) : FFileName(FileName) {}

TCheckedFile::~TCheckedFile()
{
    close();
}

bool TCheckedFile::open(OpenMode Mode)
{
    if (isOpen() || (Mode & ReadOnly) || !(Mode & WriteOnly))
        return false;
    FError = 0;
    // An existing file is emptied even if Mode asks to append.
    FHandle = ::open(QFile::encodeName(FFileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0)
        return Failed(errno);
    // Unbuffered, so that each write reaches writeData at once and its caller sees the failure.
    return QIODevice::open(Mode | Unbuffered);
}

void TCheckedFile::close()
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    QIODevice::close();
}

bool TCheckedFile::Finish()
{
    // A file never opened, or already finished, counts as a failure; an earlier error keeps its
    // own cause.
    if (FHandle < 0)
        return FError == 0 ? Failed(EBADF) : false;
    if (FError == 0 && ::fsync(FHandle) != 0)
        Failed(errno);
    // A file system that writes on closing reports its failure only here.
    if (::close(FHandle) != 0 && FError == 0)
        Failed(errno);
    FHandle = -1;
    QIODevice::close();
    return FError == 0;
}

qint64 TCheckedFile::readData(char *, qint64)
{
    return -1;
}

qint64 TCheckedFile::writeData(const char *Data, qint64 Size)
{
    if (FError != 0 || FHandle < 0)
        return -1;
    qint64 written = 0;
    while (written < Size) {
        // If 60 of 100 bytes are taken, the next round offers the other 40, and that call reports
        // the real error.
        const ssize_t result = ::write(FHandle, Data + written, size_t(Size - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            // A result of 0 sets no errno and could repeat forever, so it is treated as a full
            // disk.
            Failed(result < 0 ? errno : ENOSPC);
            return -1;
        }
        written += result;
    }
    return written;
}

bool TCheckedFile::Failed(int ErrorNumber)
{
    if (FError == 0) {
        FError = ErrorNumber;
        setErrorString(WriteFailureText(ErrorNumber));
    }
    return false;
}
