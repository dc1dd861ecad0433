#pragma once
// Localization: one language file at a time, texts looked up by their cS key.

#include <QString>
#include <QStringList>

bool LoadLanguage(const QString &Name);
QString GetCurrentLanguage();
int GetLanguageLocaleId();
int GetLanguageCharset();
// The text of Key (compared without regard to the case of A-Z); empty when missing.
QString Translate(const QString &Key);
