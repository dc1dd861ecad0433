#pragma once
// A file written under a temporary name beside its target and renamed over it once complete,
// so that a failure or a crash leaves the target as it was. Failures throw
// std::runtime_error naming the target and the reason.

#include <functional>

#include <QString>

class TExportTarget
{
public:
    explicit TExportTarget(const QString &FileName);
    // Removes the temporary file unless committed.
    ~TExportTarget();
    TExportTarget(const TExportTarget &) = delete;
    TExportTarget &operator=(const TExportTarget &) = delete;

    // The temporary name to write to.
    const QString &WorkingName() const { return FWorking; }
    // Flushes the written file to the disk and renames it over the target.
    void Commit();
    [[noreturn]] void Fail(const QString &Reason) const;

private:
    QString FTarget;
    QString FWorking;
    bool FCommitted = false;
};

// Runs Write on the working name of a target for FileName and commits it.
void WriteThroughTemporary(const QString &FileName, const std::function<void(TExportTarget &)> &Write);
