#pragma once
// Secrets kept in the settings store (the proxy password) protected for the current user:
// AES-256-GCM with a random key of the user's own, kept in the file
// $XDG_DATA_HOME/korvane/secret.key (mode 0600, made on first need).
// A protected value reads "krvenc1:" + base64(nonce | cipher text | tag).

#include <optional>

#include <QString>

inline constexpr const char *ProtectedSecretMarker = "krvenc1:";

bool IsProtectedSecret(const QString &Stored);

// The protected form of Plain; the empty text stays empty. No value when the user's key
// cannot be read or made: the caller then stores nothing rather than the plain text.
std::optional<QString> ProtectSecret(const QString &Plain);

// The plain text of a stored value. A value without the marker is a plain value stored
// earlier and comes back unchanged; a protected value that cannot be opened (another
// user's key, a damaged value) gives the empty text.
QString UnprotectSecret(const QString &Stored);

// The key file used for this user.
QString SecretKeyFileName();
