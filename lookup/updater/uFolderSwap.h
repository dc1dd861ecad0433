#pragma once
// Replacing a folder by another one so that a crash at any moment leaves the old folder or
// the new one at the target path, never a mix.

#include <QString>

// Moves Staging to Target. An existing Target is exchanged atomically where the file
// system can (renameat2 RENAME_EXCHANGE), else moved aside and restored when the second
// rename fails; the old folder is deleted afterwards. Empty on success, else the reason.
QString SwapInFolder(const QString &Staging, const QString &Target);
