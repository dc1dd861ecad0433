/*
 * Checks a zip of service definitions, unpacks it beside the target and swaps it in. Installing
 * runs in a fixed order: check all entries, clear old staging folders, extract, load the
 * definitions as a test, then swap. Each step returns an empty string to go on or a reason that
 * ends the run. The archive is opened once for the check and again for the extraction, which
 * repeats the check because it can also be called alone.
 */
#include "lookup/updater/uServicesArchive.h"

#include "lookup/uInfoGrabber.h"
#include "lookup/updater/uFolderSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace {

const QString DefinitionsFile = QStringLiteral("infograbber.xml");

struct TZipCloser
{
    // zip_discard closes without writing anything back, which fits an archive that is only read.
    void operator()(zip_t *Archive) const { zip_discard(Archive); }
};
using TZipHandle = std::unique_ptr<zip_t, TZipCloser>;

struct TZipFileCloser
{
    void operator()(zip_file_t *File) const { zip_fclose(File); }
};

TZipHandle OpenArchive(const QString &ZipFile, QString &Error)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the headers of the archive and refuse it when they
    // disagree.
    zip_t *archive = zip_open(QFile::encodeName(ZipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        // After a failed open there is no archive to ask for a message, only the code. The text is
        // copied before zip_error_fini frees it.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        Error = QStringLiteral("Not a readable zip archive: ") + QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
    }
    return TZipHandle(archive);
}

QString CheckEntryName(const QByteArray &Name)
{
    if (Name.isEmpty() || Name.contains('\0'))
        return QStringLiteral("an entry without a name");
    if (Name.startsWith('/') || Name.contains('\\') || Name.contains(':'))
        return QStringLiteral("an entry with an absolute or foreign path: ") + QString::fromUtf8(Name);
    // Only a whole part equal to ".." is refused: "a/../b" fails, while "a..b" passes.
    for (const QByteArray &part : Name.split('/'))
        if (part == "..")
            return QStringLiteral("an entry leading out of the folder: ") + QString::fromUtf8(Name);
    return {};
}

// Links, devices, pipes and sockets: only folders and plain files are unpacked. Some zip
// writers give plain files permission bits without any type bits: those are plain files too.
bool IsSpecialEntry(zip_t *Archive, zip_uint64_t Index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Attributes that cannot be read count as special, so the entry is refused.
    if (zip_file_get_external_attributes(Archive, Index, 0, &system, &attributes) != 0)
        return true;
    if (system != ZIP_OPSYS_UNIX)
        return false;
    // Unix writers keep the file mode in the upper 16 bits. For example 0xA1FF0000 gives 0xA1FF,
    // and masking with S_IFMT leaves 0xA000, a symbolic link.
    const mode_t type = (attributes >> 16) & S_IFMT;
    return type == S_IFLNK || type == S_IFCHR || type == S_IFBLK || type == S_IFIFO || type == S_IFSOCK;
}

bool IsFolderEntry(const QByteArray &Name)
{
    return Name.endsWith('/');
}

QString CheckEntries(zip_t *Archive, const TArchiveLimits &Limits)
{
    const zip_int64_t count = zip_get_num_entries(Archive, 0);
    if (count <= 0)
        return QStringLiteral("The archive is empty");
    if (count > Limits.MaxEntries)
        return QStringLiteral("The archive has too many entries");
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(Archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE))
            return QStringLiteral("An entry cannot be read");
        const QByteArray name(stat.name);
        if (const QString reason = CheckEntryName(name); !reason.isEmpty())
            return QStringLiteral("The archive has ") + reason;
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return QStringLiteral("The archive has an encrypted entry: ") + QString::fromUtf8(name);
        if (IsSpecialEntry(Archive, zip_uint64_t(i)))
            return QStringLiteral("The archive has a link or device entry: ") + QString::fromUtf8(name);
        // The stated size is unsigned 64 bit, so a huge one turns negative in the cast and is
        // caught by the second test.
        if (qint64(stat.size) > Limits.MaxEntrySize || qint64(stat.size) < 0)
            return QStringLiteral("The archive has an oversized entry: ") + QString::fromUtf8(name);
        // The sum cannot overflow with the default limits, as each size is bounded first and the
        // total is tested after every addition. Four entries of 16 MiB just pass the 64 MiB limit;
        // one more byte fails.
        total += qint64(stat.size);
        if (total > Limits.MaxTotalSize)
            return QStringLiteral("The archive unpacks to too much data");
    }
    return {};
}

// Copies one entry to a new file at Path. Total is shared by all entries of one extraction, so the
// overall limit holds across them and not only per file.
QString ExtractEntry(zip_t *Archive, zip_uint64_t Index, const QString &Path, const TArchiveLimits &Limits,
                     qint64 &Total)
{
    std::unique_ptr<zip_file_t, TZipFileCloser> entry(zip_fopen_index(Archive, Index, 0));
    if (!entry)
        return QStringLiteral("Cannot open an entry: ") + QString::fromUtf8(zip_strerror(Archive));
    QFile out(Path);
    // NewOnly fails when the file is already there, so two entries with the same path end the
    // extraction and the second does not overwrite the first.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("Cannot create ") + Path + QStringLiteral(": ") + out.errorString();
    char buffer[65536];
    qint64 size = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), buffer, sizeof buffer);
        if (read < 0)
            return QStringLiteral("A damaged entry: ") + QString::fromUtf8(zip_file_strerror(entry.get()));
        if (read == 0)
            break;
        size += read;
        Total += read;
        // Tested before the write, so the block that crosses a limit does not reach the file.
        if (size > Limits.MaxEntrySize || Total > Limits.MaxTotalSize)
            return QStringLiteral("The archive unpacks to more data than it states");
        if (out.write(buffer, read) != read)
            return QStringLiteral("Cannot write ") + Path + QStringLiteral(": ") + out.errorString();
    }
    // QFile buffers its writes. Without the flush, an error such as a full disk could show up only
    // in the destructor, where nobody would see it.
    if (!out.flush())
        return QStringLiteral("Cannot write ") + Path + QStringLiteral(": ") + out.errorString();
    return {};
}

QString CheckDefinitionsLoad(const QString &Folder)
{
    const QString fileName = Folder + QLatin1Char('/') + DefinitionsFile;
    if (!QFileInfo(fileName).isFile())
        return QStringLiteral("The archive holds no ") + DefinitionsFile;
    try {
        // The grabber serves only as a test and is dropped afterwards. Only EInfoGrabberError
        // becomes a reason; other exceptions pass through to the caller.
        TInfoGrabber grabber;
        grabber.LoadFromFile(fileName);
    } catch (const EInfoGrabberError &Error) {
        return QStringLiteral("The new definitions do not load: ") + QString::fromUtf8(Error.what());
    }
    return {};
}

// Staging folders a killed run left beside the target.
void RemoveStaleStaging(const QDir &Parent, const QString &Prefix)
{
    // Prefix starts with a dot, so QDir::Hidden is needed to find these folders. The pattern also
    // matches a staging name with ".old" behind it, as the folder swap uses.
    for (const QString &name : Parent.entryList({Prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
        QDir(Parent.filePath(name)).removeRecursively();
}

} // namespace

QString CheckServicesArchive(const QString &ZipFile, const TArchiveLimits &Limits)
{
    QString error;
    const TZipHandle archive = OpenArchive(ZipFile, error);
    return archive ? CheckEntries(archive.get(), Limits) : error;
}

QString ExtractServicesArchive(const QString &ZipFile, const QString &Folder, const TArchiveLimits &Limits)
{
    QString error;
    const TZipHandle archive = OpenArchive(ZipFile, error);
    if (!archive)
        return error;
    if (error = CheckEntries(archive.get(), Limits); !error.isEmpty())
        return error;
    const QDir root(Folder);
    // The closing slash keeps a sibling out: with the root "/x/defs/" the path "/x/defs2/a" does
    // not match.
    const QString rootPath = QDir::cleanPath(root.absolutePath()) + QLatin1Char('/');
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QByteArray name(zip_get_name(archive.get(), zip_uint64_t(i), 0));
        const QString path = QDir::cleanPath(rootPath + QString::fromUtf8(name));
        // The slash added to path lets the root itself pass, as for an entry "./", which cleans to
        // the root without a slash.
        if (!(path + QLatin1Char('/')).startsWith(rootPath))
            return QStringLiteral("An entry leads out of the folder");
        if (IsFolderEntry(name)) {
            if (!root.mkpath(path))
                return QStringLiteral("Cannot create the folder ") + path;
            continue;
        }
        // An archive may list "a/b.xsl" without an entry for "a/", so the parent folder is made
        // here too.
        if (!root.mkpath(QFileInfo(path).absolutePath()))
            return QStringLiteral("Cannot create the folder of ") + path;
        if (error = ExtractEntry(archive.get(), zip_uint64_t(i), path, Limits, total); !error.isEmpty())
            return error;
    }
    return {};
}

QString InstallServicesArchive(const QString &ZipFile, const QString &TargetFolder, const TArchiveLimits &Limits)
{
    const QString target = QDir::cleanPath(TargetFolder);
    if (target.isEmpty())
        return QStringLiteral("There is no folder for the definitions");
    if (QString error = CheckServicesArchive(ZipFile, Limits); !error.isEmpty())
        return error;
    const QFileInfo targetInfo(target);
    QDir parent = targetInfo.absoluteDir();
    if (!parent.mkpath(QStringLiteral(".")))
        return QStringLiteral("Cannot create the folder ") + parent.path();
    // For a target "services" the staging folder is ".services.staging-" plus six random
    // characters. It lies in the same parent because a rename cannot cross file systems.
    const QString prefix = QLatin1Char('.') + targetInfo.fileName() + QStringLiteral(".staging-");
    // Has to come before the new staging folder is made, as that one would match the prefix too.
    RemoveStaleStaging(parent, prefix);
    // QTemporaryDir deletes its folder when it goes out of scope, so every early return below also
    // clears what was unpacked.
    QTemporaryDir staging(parent.filePath(prefix + QStringLiteral("XXXXXX")));
    if (!staging.isValid())
        return QStringLiteral("Cannot create a staging folder: ") + staging.errorString();
    if (QString error = ExtractServicesArchive(ZipFile, staging.path(), Limits); !error.isEmpty())
        return error;
    if (QString error = CheckDefinitionsLoad(staging.path()); !error.isEmpty())
        return error;
    return SwapInFolder(staging.path(), target);
}
