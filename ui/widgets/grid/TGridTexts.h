#pragma once
// The grid's own texts (menus, dialogs, the group-by and filter boxes): from the language
// file when it has them, else in English, as the grid's built-in texts.

#include <QString>

QString GridText(const char *Key, const char *English);
