#pragma once
// Writes zip archives for tests, including the kinds of entries a hostile archive carries
// (paths leading out, links, devices, encrypted entries). Header only: libzip comes with the
// lookup layer, which the support library does not link.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <zip.h>

namespace krvtest {

struct TZipEntry
{
    QByteArray Name;      // ending with "/": a folder
    QByteArray Data{};
    quint32 UnixMode = 0; // e.g. S_IFLNK | 0777; 0: a plain entry
    bool Encrypted = false;
};

// False when libzip refused to write the archive (or to encrypt an entry).
inline bool WriteZip(const QString &FileName, const QList<TZipEntry> &Entries)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(FileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const TZipEntry &entry : Entries) {
        zip_int64_t index;
        if (entry.Name.endsWith('/')) {
            index = zip_dir_add(archive, entry.Name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip reads the buffer when the archive is closed: Entries outlives that.
            zip_source_t *source = zip_source_buffer(archive, entry.Data.constData(), zip_uint64_t(entry.Data.size()), 0);
            index = source ? zip_file_add(archive, entry.Name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0 && source)
                zip_source_free(source);
        }
        if (index < 0)
            return zip_discard(archive), false;
        if (entry.UnixMode &&
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, entry.UnixMode << 16) != 0)
            return zip_discard(archive), false;
        if (entry.Encrypted &&
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret") != 0)
            return zip_discard(archive), false;
    }
    return zip_close(archive) == 0;
}

// Definitions that load.
inline const QByteArray ValidDefinitions =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<InfoGrabber version=\"1\"><Services/></InfoGrabber>\n";

} // namespace krvtest
