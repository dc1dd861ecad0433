#pragma once
// What every fuzz target shares: one application object, a private working folder for the
// files a parser reads, and quiet Qt messages (output slows the search down).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The entry point libFuzzer calls, or the replay main in the ordinary build.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size);

enum class TFuzzApplication { Core, Gui };

// Creates the application object on the first call; later calls do nothing.
void PrepareFuzzProcess(TFuzzApplication Kind = TFuzzApplication::Core);

QByteArray FuzzBytes(const uint8_t *Data, size_t Size);

// An empty folder of this process, ending with "/".
QString FuzzFolder();
// Writes Bytes as FuzzFolder() + Name and returns the full path.
QString WriteFuzzFile(const QString &Name, const QByteArray &Bytes);
// Empties FuzzFolder() again, so that no input sees the files of the one before.
void ClearFuzzFolder();
// The names of the entries of FuzzFolder(), hidden ones included.
QStringList FuzzFolderEntries();

// Stops the process as a finding when Condition is false (also in release builds).
void FuzzCheck(bool Condition, const char *What);
