#pragma once
// An export file written through a hidden working file beside its target (see TWorkingFile).
// Failures throw std::runtime_error naming the target and the cause.

#include <functional>

#include <QString>

class TCheckedFile;

// Runs Write on the open working file of a target for FileName and renames it over the target
// once it reached the disk whole. Write throws std::runtime_error with the cause when it fails.
void WriteThroughTemporary(const QString &FileName, const std::function<void(TCheckedFile &)> &Write);
