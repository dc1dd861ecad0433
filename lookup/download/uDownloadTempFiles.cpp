/*
 * Hands out private file names for downloads: the folder is made once under a lock and kept in a
 * static owner, and files are created in it under random names. One pattern decides which
 * extensions are accepted, from callers and from URLs alike.
 */
#include "lookup/download/uDownloadTempFiles.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace {

QMutex FolderLock;
std::unique_ptr<QTemporaryDir> Folder;

bool IsSafeExtension(const QString &Extension)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\.[A-Za-z0-9]{1,5})?$"));
    return pattern.match(Extension).hasMatch();
}

} // namespace

QString DownloadTempFolder()
{
    QMutexLocker lock(&FolderLock);
    if (!Folder) {
        // QTemporaryDir makes the folder with mode 0700.
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korvane-downloads-XXXXXX"));
        // A folder that failed is not stored, so the next call tries again.
        if (!folder->isValid())
            return {};
        Folder = std::move(folder);
    }
    return Folder->path() + QLatin1Char('/');
}

QString CreateDownloadTempFile(const QString &Extension)
{
    const QString folder = DownloadTempFolder();
    if (folder.isEmpty() || !IsSafeExtension(Extension))
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = folder +
            QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')).toUpper() +
            Extension;
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return name;
        // With the name absent, the failure was not a collision and another name would not help.
        if (!file.exists())
            return {};
    }
    return {};
}

QString UrlFileExtension(const QString &URL)
{
    const QString fileName = QUrl(URL).fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    // The last dot counts: "a.tar.gz" gives ".gz", while "cover." leaves a bare dot, which the
    // pattern rejects.
    const QString extension = fileName.mid(dot);
    return IsSafeExtension(extension) ? extension : QString();
}
