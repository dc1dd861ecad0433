#pragma once
// A file written under a hidden temporary name beside its target and renamed over it only once
// the whole of it reached the disk, so that a failure or a crash leaves the target as it was
// (a link to it stays a link).
// The working file is removed unless committed; after a crash a hidden ".XXXXXXXX.<name>.part"
// may stay beside the target. Failures throw std::runtime_error with the cause as the user
// reads it ("The disk is full.").

#include "core/TCheckedFile.h"

#include <QString>

class TWorkingFile
{
public:
    // Opens the working file for writing.
    explicit TWorkingFile(const QString &Target);
    ~TWorkingFile();
    TWorkingFile(const TWorkingFile &) = delete;
    TWorkingFile &operator=(const TWorkingFile &) = delete;

    // The open working file; writers that open the file themselves write to its name.
    TCheckedFile &File() { return FFile; }
    // Syncs and closes the working file and renames it over the target.
    void Commit();

private:
    QString FTarget;
    TCheckedFile FFile;
    bool FCommitted = false;
};
