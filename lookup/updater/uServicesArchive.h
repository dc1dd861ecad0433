#pragma once
// Installing a downloaded service-definitions archive into the user's definitions folder.
// The archive comes from the network and carries style sheets that run and templates that
// receive the access keys, so every entry is checked before anything is written, it is
// unpacked into a staging folder beside the target, the staging folder must hold
// definitions that load, and only then is it swapped in whole. Any failure leaves the old
// folder as it was.

#include <QString>

struct TArchiveLimits
{
    int MaxEntries = 1000;
    qint64 MaxEntrySize = 16 * 1024 * 1024;
    qint64 MaxTotalSize = 64 * 1024 * 1024;
};

// Empty when every entry may be unpacked: a relative path without "..", "\" or a drive,
// no link, device or encrypted entry, within the limits as the archive states them.
// Else the reason.
QString CheckServicesArchive(const QString &ZipFile, const TArchiveLimits &Limits = {});

// Unpacks a checked archive into the existing empty Folder, counting the bytes while
// reading (the sizes an archive states may lie). Empty on success, else the reason.
QString ExtractServicesArchive(const QString &ZipFile, const QString &Folder, const TArchiveLimits &Limits = {});

// Check, staged extraction, a loading test of infograbber.xml and the swap into
// TargetFolder (created when missing). Empty on success, else the reason.
QString InstallServicesArchive(const QString &ZipFile, const QString &TargetFolder,
                               const TArchiveLimits &Limits = {});
