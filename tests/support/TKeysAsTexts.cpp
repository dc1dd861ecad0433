/*
 * Rewrites the English strings into a temporary Keys.xml, points GlobalLanguage at that folder and
 * loads it; destruction switches back to English.
 */
#include "support/TKeysAsTexts.h"

#include "core/uFileUtils.h"
#include "core/uZRStrings.h"
#include "support/TestFiles.h"

#include <QRegularExpression>

#include <stdexcept>

namespace krvtest {

TKeysAsTexts::TKeysAsTexts()
{
    QString texts = QString::fromUtf8(ReadFileBytes(GetLangFolder() + QStringLiteral("English.xml")));
    // The captured name replaces the text, so cSTrack holds "cSTrack". An element with markup
    // inside its text does not match and stays as it was.
    texts.replace(QRegularExpression(QStringLiteral(R"re(<string name="(\w+)">[^<]*</string>)re")),
                  QStringLiteral(R"re(<string name="\1">\1</string>)re"));
    WriteFileBytes(FFolder.filePath(QStringLiteral("Keys.xml")), texts.toUtf8());
    GlobalLanguage = TXMLLanguage(FFolder.path() + QLatin1Char('/'));
    if (!LoadLanguage(QStringLiteral("Keys")))
        throw std::runtime_error("The language of keys cannot be loaded.");
}

TKeysAsTexts::~TKeysAsTexts()
{
    GlobalLanguage = TXMLLanguage();
    LoadLanguage(QStringLiteral("English"));
}

} // namespace krvtest
