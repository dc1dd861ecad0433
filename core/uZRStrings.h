#pragma once
// Localization: one language file at a time (Lang/<name>.xml beside the executable), texts
// looked up by their cS key without regard to the case of A-Z.
//
// A language file is an XML document whose document element carries the attributes name,
// CodePage, LocaleId, BiDiMode and Charset, and whose "string" children hold the texts:
//   <Language name="English" LocaleId="1033" Charset="1" CodePage="1252">
//     <string name="cSClose">Close</string>
//   </Language>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

typedef struct _xmlNode xmlNode; // libxml2, as it declares it

class TXMLLanguage
{
public:
    // LangFolder (ending with "/") holds the language files; empty means GetLangFolder().
    explicit TXMLLanguage(const QString &LangFolder = QString());

    // Loads LangFolder + Name + ".xml". False when the file is missing or not well-formed
    // (nothing changes then) or when a "string" element holds anything but one text node:
    // the texts read before it stay, with the new file's attributes, under the old name.
    bool LoadLanguage(const QString &Name);
    // The text of Key, or the empty text. Only reads: safe on any thread while no language
    // is being loaded.
    QString Translate(const QString &Key) const;

    QString LanguageName() const { return FLanguageName; }
    QString DisplayName() const { return FDisplayName; }
    int Charset() const { return FCharset; }
    int CodePage() const { return FCodePage; }
    int LocaleId() const { return FLocaleId; }
    bool RightToLeft() const { return FRightToLeft; }

private:
    void ParseLanguageDocument(xmlNode *DocumentElement, const QString &Name);
    QString LangFolder() const;

    QString FLangFolder;
    QString FLanguageName;
    QString FDisplayName;
    int FCharset = 0;
    int FCodePage = 0;
    int FLocaleId = 0;
    bool FRightToLeft = false;
    QHash<QString, QString> FDictionary;
};

// A language file's base name (Key) and the display name of its language (Value).
struct TLanguagesListItem
{
    QString Key;
    QString Value;
};

class TLanguagesListEx
{
public:
    void Add(const QString &Key, const QString &Value) { FItems.append({Key, Value}); }
    int Count() const { return int(FItems.size()); }
    const TLanguagesListItem &Item(int Index) const { return FItems.at(Index); }
    // By Value, letters a-z compared as A-Z, every other character by its code.
    void SortByValues();

    QList<TLanguagesListItem>::const_iterator begin() const { return FItems.cbegin(); }
    QList<TLanguagesListItem>::const_iterator end() const { return FItems.cend(); }

private:
    QList<TLanguagesListItem> FItems;
};

// The one language of the program; the routines below act on it.
extern TXMLLanguage GlobalLanguage;

bool LoadLanguage(const QString &Name);
// The name given to the last successful LoadLanguage; empty before.
QString GetCurrentLanguage();
int GetLanguageLocaleId();
int GetLanguageCharset();
// The text of Key (compared without regard to the case of A-Z); empty when missing.
QString Translate(const QString &Key);
// The text of Key, or English while the language has none.
QString TranslateOr(const QString &Key, const QString &English);
// Base names of the files in Folder (ending with "/"; empty: the language folder), in the
// order the file system lists them.
QStringList GetLanguageFileNames(const QString &Folder);
// (base name, display name) of every file B in Folder for which B + ".xml" parses, sorted
// by display name (empty Folder: the language folder).
TLanguagesListEx GetLanguagesList(const QString &Folder);
