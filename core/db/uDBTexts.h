#pragma once
// Texts of the database layer that the user may see: the language file's text when it has
// the key, else the English text.

#include <QString>

QString DBText(const char *Key, const char *English);
