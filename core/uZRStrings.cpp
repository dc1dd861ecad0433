#include "core/uZRStrings.h"

// Placeholder until language files are read: every lookup gives the empty text.
bool LoadLanguage(const QString &) { return false; }
QString GetCurrentLanguage() { return {}; }
int GetLanguageLocaleId() { return 0; }
int GetLanguageCharset() { return 1; }
QString Translate(const QString &) { return {}; }
