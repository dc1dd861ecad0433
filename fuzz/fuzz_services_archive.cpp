// The downloaded definitions archive on arbitrary bytes: the entry check, and for an archive
// that passes it the unpacking, which must write nothing outside its folder.

#include "FuzzSupport.h"

#include "lookup/updater/uServicesArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    const QString zip = WriteFuzzFile(QStringLiteral("Services.zip"), FuzzBytes(Data, Size));
    // Small limits keep every run fast; the checks are the same.
    const TArchiveLimits limits{64, 1 << 20, 4 << 20};
    if (CheckServicesArchive(zip, limits).isEmpty()) {
        const QString folder = FuzzFolder() + QStringLiteral("unpacked");
        QDir().mkpath(folder);
        ExtractServicesArchive(zip, folder, limits);
        FuzzCheck(FuzzFolderEntries().size() == 2, "an entry was written beside the folder");
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            FuzzCheck(!QFileInfo(it.next()).isSymLink(), "a link was unpacked");
    }
    ClearFuzzFolder();
    return 0;
}
