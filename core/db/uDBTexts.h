#pragma once
// Texts of the database layer that the user may see: the language file's text when it has
// the key, else the English text.

#include <QString>

QString DBText(const char *Key, const char *English);
// "The field "Label" must have a value." in the loaded language.
QString FieldRequiredText(const QString &Label);
