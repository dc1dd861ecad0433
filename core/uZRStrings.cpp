/*
 * Loads a language file into a dictionary with upper-case keys and answers text look-ups from it.
 * The free functions for loading and translating act on GlobalLanguage, so a load changes what
 * every later Translate returns. Listing the languages parses each file into a temporary document
 * of its own and leaves the loaded language alone.
 */
#include "core/uZRStrings.h"

#include "core/uFileUtils.h"
#include "core/uStringUtils.h"
#include "core/uXMLUtils.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

TXMLLanguage GlobalLanguage;

namespace {

// Keys, element names and the BiDiMode value ignore the case of A-Z only.
QString UpperCaseAZ(QString Text)
{
    for (QChar &c : Text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return Text;
}

// A number attribute that is not a decimal integer leaves the number held before.
void ReadNumberAttribute(xmlNode *Element, const QString &Name, const QString &Default,
                         int &Value)
{
    bool ok = false;
    // A missing or empty attribute yields Default, so without CodePage the number becomes 0; a
    // text such as "12x" fails to convert and the previous number stays.
    const int number = GetAttributeValue(Element, Name, Default).toInt(&ok, 10);
    if (ok)
        Value = number;
}

bool IsEntry(xmlNode *Node)
{
    return Node->type == XML_ELEMENT_NODE && UpperCaseAZ(NodeName(Node)) == u"STRING";
}

// The key attribute is "name" exactly as written: a "Name" attribute is not the key.
QString EntryKey(xmlNode *Entry)
{
    // Without a "name" attribute xmlHasProp gives null, which NodeText turns into an empty key.
    return UpperCaseAZ(NodeText(reinterpret_cast<xmlNode *>(xmlHasProp(Entry, BAD_CAST "name"))));
}

// The one text or character-data node of the entry, or the empty text when it has none.
QString EntryText(xmlNode *Entry)
{
    const xmlNode *content = Entry->children;
    if (!content)
        return {};
    // A comment beside the text counts as a second node, so "Save<!-- x -->" throws, as does a
    // lone child element. LoadLanguage catches this and returns false.
    if (content->next || (content->type != XML_TEXT_NODE && content->type != XML_CDATA_SECTION_NODE))
        throw std::runtime_error("a language entry holds more than one text");
    return NodeText(Entry);
}

QString FolderOrLangFolder(const QString &Folder)
{
    return Folder.isEmpty() ? GetLangFolder() : Folder;
}

} // namespace

TXMLLanguage::TXMLLanguage(const QString &LangFolder)
    : FLangFolder(LangFolder)
{
}

QString TXMLLanguage::LangFolder() const
{
    return FolderOrLangFolder(FLangFolder);
}

bool TXMLLanguage::LoadLanguage(const QString &Name)
{
    // A language is a file of the language folder, never a path elsewhere.
    if (Name.contains(u'/'))
        return false;
    const QString fileName = LangFolder() + Name + QStringLiteral(".xml");
    if (!QFileInfo(fileName).isFile())
        return false;
    try {
        const TXMLDocPtr document = LoadXMLDocFromFile(fileName);
        if (!document)
            return false;
        ParseLanguageDocument(DocumentElement(document.get()), Name);
        FLanguageName = Name;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TXMLLanguage::ParseLanguageDocument(xmlNode *DocumentElement, const QString &Name)
{
    // Reached only after the file has parsed, so a malformed file does not cost the program its
    // current texts.
    FDictionary.clear();
    FDisplayName = GetAttributeValue(DocumentElement, QStringLiteral("name"), Name);
    ReadNumberAttribute(DocumentElement, QStringLiteral("CodePage"), QStringLiteral("0"), FCodePage);
    ReadNumberAttribute(DocumentElement, QStringLiteral("LocaleId"), QStringLiteral("0"), FLocaleId);
    // Any value other than RightToLeft, in any letter case, means left to right.
    FRightToLeft = UpperCaseAZ(GetAttributeValue(DocumentElement, QStringLiteral("BiDiMode"),
                                                 QStringLiteral("LeftToRight")))
                   == u"RIGHTTOLEFT";
    ReadNumberAttribute(DocumentElement, QStringLiteral("Charset"), QStringLiteral("1"), FCharset);
    for (xmlNode *child = DocumentElement->children; child; child = child->next)
        if (IsEntry(child)) {
            // Read before the insert, so an entry that throws adds nothing. When a key occurs
            // twice, the later text replaces the earlier one.
            const QString text = EntryText(child);
            FDictionary.insert(EntryKey(child), text);
        }
}

QString TXMLLanguage::Translate(const QString &Key) const
{
    // The key must be folded exactly as EntryKey folds it: "cSClose" is stored and sought as
    // "CSCLOSE".
    return FDictionary.value(UpperCaseAZ(Key));
}

void TLanguagesListEx::SortByValues()
{
    // A stable sort keeps languages with equal display names in the order they were added.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TLanguagesListItem &A, const TLanguagesListItem &B) {
                         return CompareAZ(A.Value, B.Value) < 0;
                     });
}

bool LoadLanguage(const QString &Name)
{
    return GlobalLanguage.LoadLanguage(Name);
}

QString GetCurrentLanguage()
{
    return GlobalLanguage.LanguageName();
}

int GetLanguageLocaleId()
{
    return GlobalLanguage.LocaleId();
}

int GetLanguageCharset()
{
    return GlobalLanguage.Charset();
}

QString Translate(const QString &Key)
{
    return GlobalLanguage.Translate(Key);
}

QString TranslateOr(const QString &Key, const QString &English)
{
    // An entry that exists but is empty looks the same as a missing one, so it falls back to
    // English too.
    const QString text = Translate(Key);
    return text.isEmpty() ? English : text;
}

QStringList GetLanguageFileNames(const QString &Folder)
{
    QStringList names;
    for (const QString &fileName : ListFiles(FolderOrLangFolder(Folder)))
        names.append(ExtractFileBaseName(fileName));
    return names;
}

TLanguagesListEx GetLanguagesList(const QString &Folder)
{
    // Resolved once so that the listing and the paths built below use the same folder; it must end
    // with "/" because names are appended directly.
    const QString folder = FolderOrLangFolder(Folder);
    TLanguagesListEx languages;
    for (const QString &baseName : GetLanguageFileNames(folder)) {
        const QString fileName = folder + baseName + QStringLiteral(".xml");
        // The listing is not filtered by extension, so a base name may come from a file that has
        // no .xml counterpart.
        if (!QFileInfo(fileName).isFile())
            continue;
        // The text is already decoded here, so the declared encoding is ignored, whereas
        // LoadLanguage leaves the decoding to libxml2.
        const TXMLDocPtr document = CreateXMLDocFromText(ReadTextFile(fileName));
        if (document)
            languages.Add(baseName,
                          GetAttributeValue(DocumentElement(document.get()), QStringLiteral("name"),
                                            baseName));
    }
    languages.SortByValues();
    return languages;
}
