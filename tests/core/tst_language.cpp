/*
 * Checks how language files are read, looked up, listed and sorted. Most cases write small XML
 * files into a temporary folder, load them through a TXMLLanguage and compare its texts and
 * attributes. Where it matters what survives a load, the object first holds a previous language
 * whose values differ from the defaults. The last cases use the shipped English file, first
 * through the global routines and then against the keys found in the program's sources.
 */
#include "core/uFileUtils.h"
#include "core/uZRStrings.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

// The declaration names UTF-8, so both arguments must hold UTF-8 bytes. Attributes may be empty,
// which leaves a bare Language element.
QByteArray LanguageFile(const QByteArray &Attributes, const QByteArray &Body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language " + Attributes + ">\n" + Body
           + "\n</Language>\n";
}

// The language loaded before each case, so that "kept" and "changed" can be told apart.
const QByteArray PreviousLanguage = LanguageFile(
    "name=\"Previous\" CodePage=\"850\" LocaleId=\"1031\" Charset=\"5\" BiDiMode=\"RightToLeft\"",
    "<string name=\"cSOld\">old text</string>");

using TPairs = QList<QPair<QString, QString>>;

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT
private:
    // One folder serves all cases of the run and is deleted with this object. Files stay between
    // rows, so a case has to write each file it reads, and a name meant to be missing must not be
    // written by another case.
    QTemporaryDir FDir;

    // The slash is needed because file names are simply appended to this path.
    QString Folder() const { return FDir.path() + "/"; }

    void WriteFile(const QString &Name, const QByteArray &Content)
    {
        krvtest::WriteFileBytes(Folder() + Name, Content);
    }

    // A language object with the previous language loaded from a folder of its own.
    std::unique_ptr<TXMLLanguage> LanguageWithPrevious()
    {
        WriteFile("Previous.xml", PreviousLanguage);
        auto language = std::make_unique<TXMLLanguage>(Folder());
        // QVERIFY returns without a value, so it cannot be used in a function that returns one. A
        // failure here ends the whole run.
        if (!language->LoadLanguage("Previous"))
            qFatal("cannot load the previous language");
        return language;
    }

private slots:
    void translate_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QByteArray close = "<string name=\"cSClose\">Close</string>";
        QTest::newRow("key as written") << close << "cSClose" << "Close";
        QTest::newRow("key in upper case") << close << "CSCLOSE" << "Close";
        QTest::newRow("key in lower case") << close << "csclose" << "Close";
        QTest::newRow("missing key") << close << "cSOpen" << "";
        QTest::newRow("key attribute spelled Name")
            << QByteArray("<string Name=\"cSMeant\">Meant</string>") << "cSMeant" << "";
        // The key attribute must be spelled name exactly. An entry with Name counts as having no
        // key, and its text is stored under the empty one.
        QTest::newRow("key attribute spelled Name: the empty key")
            << QByteArray("<string Name=\"cSMeant\">Meant</string>") << "" << "Meant";
        // Both spellings fold to the key CSTWICE, so the later entry replaces the earlier one.
        QTest::newRow("second entry wins")
            << QByteArray("<string name=\"cSTwice\">first</string><string name=\"CSTWICE\">second</string>")
            << "cSTwice" << "second";
        QTest::newRow("empty element") << QByteArray("<string name=\"cSEmpty\"/>") << "cSEmpty" << "";
        // Element names ignore letter case, unlike the name attribute inside them.
        QTest::newRow("element name in upper case")
            << QByteArray("<STRING name=\"cSUp\">Up</STRING>") << "cSUp" << "Up";
        QTest::newRow("other elements skipped")
            << QByteArray("<text name=\"cSOther\">x</text>") << "cSOther" << "";
        // Only entries directly below the Language element count; the group is passed over
        // together with its content.
        QTest::newRow("nested entries skipped")
            << QByteArray("<group><string name=\"cSNested\">x</string></group>") << "cSNested" << "";
        QTest::newRow("comments between entries")
            << QByteArray("<!-- a --><string name=\"cSA\">A</string><!-- b -->") << "cSA" << "A";
        QTest::newRow("character data")
            << QByteArray("<string name=\"cSData\"><![CDATA[a < b]]></string>") << "cSData" << "a < b";
        QTest::newRow("predefined entities")
            << QByteArray("<string name=\"cSSave\">Save &amp; Close &#x2192;</string>") << "cSSave"
            << QString::fromUtf8("Save & Close →");
        QTest::newRow("blanks kept")
            << QByteArray("<string name=\"cSPad\"> padded </string>") << "cSPad" << " padded ";
        // The literal is split after \x9F because the following e would otherwise be read as part
        // of the hex escape. The sharp s must stay as it is: full Unicode upper-casing would turn
        // it into SS, and the key would not match.
        QTest::newRow("only a-z upper-cased")
            << QByteArray("<string name=\"cSstra\xC3\x9F" "e\">street</string>")
            << QString::fromUtf8("CSSTRAßE") << "street";
        // The stored key folds to CSéTé, which differs from CSÉTÉ because é is outside a-z, so
        // nothing is found.
        QTest::newRow("other letters keep their case")
            << QByteArray("<string name=\"cS\xC3\xA9t\xC3\xA9\">summer</string>")
            << QString::fromUtf8("CSÉTÉ") << "";
        QTest::newRow("non-ASCII text")
            << QByteArray("<string name=\"cSHi\">\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</string>")
            << "cSHi" << QString::fromUtf8("Привет");
    }
    void translate()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        WriteFile("Case.xml", LanguageFile("name=\"Case\"", body));
        // A new object for each row keeps texts of an earlier row from answering the lookup.
        TXMLLanguage language(Folder());
        QVERIFY(language.LoadLanguage("Case"));
        QCOMPARE(language.Translate(key), expected);
    }

    void encodingFromTheDeclaration()
    {
        // The byte E7 is ç in ISO-8859-1 but is not valid UTF-8 in this place, so the case passes
        // only if the declared encoding is used. The literals are split because the a after it is
        // also a hex digit.
        WriteFile("Latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                               "<Language name=\"Fran\xE7" "ais\"><string name=\"cSYes\">Oui, \xE7" "a</string></Language>");
        TXMLLanguage language(Folder());
        QVERIFY(language.LoadLanguage("Latin"));
        QCOMPARE(language.DisplayName(), QString::fromUtf8("Français"));
        QCOMPARE(language.Translate("cSYes"), QString::fromUtf8("Oui, ça"));
    }

    void attributes_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<int>("localeId");
        QTest::addColumn<int>("charset");
        QTest::addColumn<bool>("rightToLeft");

        // An absent attribute falls back to its default and not to the previous language's value:
        // the display name becomes the file name, the charset goes from 5 to 1 and the direction
        // returns to left-to-right.
        QTest::newRow("all absent") << QByteArray() << "Lang" << 0 << 0 << 1 << false;
        QTest::newRow("all given")
            << QByteArray("name=\"Deutsch\" CodePage=\"1252\" LocaleId=\"1031\" Charset=\"0\" BiDiMode=\"LeftToRight\"")
            << "Deutsch" << 1252 << 1031 << 0 << false;
        QTest::newRow("names in another letter case")
            << QByteArray("NAME=\"X\" codepage=\"1251\" LOCALEID=\"1049\" charset=\"204\" bidimode=\"righttoleft\"")
            << "X" << 1251 << 1049 << 204 << true;
        QTest::newRow("empty values take the defaults")
            << QByteArray("name=\"\" CodePage=\"\" LocaleId=\"\" Charset=\"\" BiDiMode=\"\"")
            << "Lang" << 0 << 0 << 1 << false;
        // Text that is not a whole decimal number leaves the field alone, so 850, 1031 and 5
        // survive from the previous language. The absent BiDiMode is still reset to its default.
        QTest::newRow("not decimal numbers keep the previous ones")
            << QByteArray("CodePage=\"abc\" LocaleId=\"0x409\" Charset=\"1.5\"")
            << "Lang" << 850 << 1031 << 5 << false;
        QTest::newRow("negative number") << QByteArray("Charset=\"-3\"") << "Lang" << 0 << 0 << -3 << false;
        QTest::newRow("RIGHTTOLEFT") << QByteArray("BiDiMode=\"RIGHTTOLEFT\"") << "Lang" << 0 << 0 << 1 << true;
        // The value must be the whole word RightToLeft, in any letter case; anything else tested
        // here means left-to-right.
        QTest::newRow("RTL is not right-to-left") << QByteArray("BiDiMode=\"RTL\"") << "Lang" << 0 << 0 << 1 << false;
    }
    void attributes()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QString, displayName);
        QFETCH(int, codePage);
        QFETCH(int, localeId);
        QFETCH(int, charset);
        QFETCH(bool, rightToLeft);
        const auto language = LanguageWithPrevious();
        WriteFile("Lang.xml", LanguageFile(attributes, "<string name=\"cSNew\">new</string>"));
        QVERIFY(language->LoadLanguage("Lang"));
        QCOMPARE(language->LanguageName(), QString("Lang"));
        QCOMPARE(language->DisplayName(), displayName);
        QCOMPARE(language->CodePage(), codePage);
        QCOMPARE(language->LocaleId(), localeId);
        QCOMPARE(language->Charset(), charset);
        QCOMPARE(language->RightToLeft(), rightToLeft);
        // A load replaces the texts and does not merge them, so the previous language's entry is
        // gone.
        QCOMPARE(language->Translate("cSOld"), QString());
        QCOMPARE(language->Translate("cSNew"), QString("new"));
    }

    void rejectedFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << "Missing";
        QTest::newRow("not well-formed") << "Broken";
        QTest::newRow("empty file") << "Empty";
        QTest::newRow("a folder named like a language") << "Folder";
        QTest::newRow("a path, not a name") << "sub/Hidden";
    }
    void rejectedFilesChangeNothing()
    {
        QFETCH(QString, name);
        const auto language = LanguageWithPrevious();
        // The closing Language tag is left out. The file also redefines cSOld, so storing entries
        // before the whole file has proved well-formed would show up as x instead of the old text.
        WriteFile("Broken.xml", "<Language name=\"Broken\"><string name=\"cSOld\">x</string>");
        WriteFile("Empty.xml", QByteArray());
        QDir(Folder()).mkpath("Folder.xml");
        QDir(Folder()).mkpath("sub");
        // This file is valid in itself, so the refusal must come from the path in the name.
        WriteFile("sub/Hidden.xml", LanguageFile("name=\"Hidden\"", ""));

        QVERIFY(!language->LoadLanguage(name));
        QCOMPARE(language->LanguageName(), QString("Previous"));
        QCOMPARE(language->DisplayName(), QString("Previous"));
        QCOMPARE(language->Charset(), 5);
        QCOMPARE(language->LocaleId(), 1031);
        QVERIFY(language->RightToLeft());
        QCOMPARE(language->Translate("cSOld"), QString("old text"));
    }

    // An entry with other content than one text ends the parse: the entries before it and
    // the new attributes stay, the name stays the previous one.
    void faultyEntryEndsTheParse_data()
    {
        // These files are well-formed XML, so they get past the check that stops Broken.xml, and
        // the fault is met only while the entries are being read.
        QTest::addColumn<QByteArray>("faulty");
        QTest::newRow("child element") << QByteArray("<string name=\"cSBad\">x<b/></string>");
        QTest::newRow("text and character data") << QByteArray("<string name=\"cSBad\">x<![CDATA[y]]></string>");
        QTest::newRow("a comment") << QByteArray("<string name=\"cSBad\"><!-- c --></string>");
    }
    void faultyEntryEndsTheParse()
    {
        QFETCH(QByteArray, faulty);
        const auto language = LanguageWithPrevious();
        // Charset 7 differs from both the previous 5 and the default 1, which shows that the
        // attributes were taken from this file.
        WriteFile("Faulty.xml", LanguageFile("name=\"Faulty\" Charset=\"7\"",
                                             "<string name=\"cSBefore\">before</string>" + faulty
                                                 + "<string name=\"cSAfter\">after</string>"));
        QVERIFY(!language->LoadLanguage("Faulty"));
        QCOMPARE(language->Translate("cSBefore"), QString("before"));
        QCOMPARE(language->Translate("cSBad"), QString());
        QCOMPARE(language->Translate("cSAfter"), QString());
        // The old texts are dropped before the entries are read. After this kind of failure the
        // object holds a mix, so a false result does not always mean that the previous language is
        // still usable.
        QCOMPARE(language->Translate("cSOld"), QString());
        QCOMPARE(language->DisplayName(), QString("Faulty"));
        QCOMPARE(language->Charset(), 7);
        QCOMPARE(language->LanguageName(), QString("Previous"));
    }

    void languagesList()
    {
        // A folder of its own keeps the files of the other cases out of the list.
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        const auto write = [&](const QString &Name, const QByteArray &Content) {
            krvtest::WriteFileBytes(folder + Name, Content);
        };
        write("English.xml", LanguageFile("name=\"English\"", ""));
        write("English.bak", "not a language file");
        write("German.xml", LanguageFile("name=\"Deutsch\"", ""));
        write("French.txt", LanguageFile("name=\"Français\"", ""));
        write("Broken.xml", "<Language name=\"Broken\">");
        write("Klingon.xml", LanguageFile("", ""));
        write("alpha.xml", LanguageFile("NAME=\"alpha\"", ""));
        write("Dir.txt", "");
        QDir(folder).mkpath("Dir.xml");
        // The file is written as real UTF-16 with a byte order mark, matching its declaration, to
        // show that listing decodes files other than UTF-8.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        write("Russian.xml", utf16(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                                     "<Language name=\"Русский\"/>")));

        QStringList names = GetLanguageFileNames(folder);
        // The order of the returned names is not tested. This sort goes by character code, which
        // puts the lower-case alpha last.
        names.sort();
        // File names lose their extension whatever it is, so English.xml and English.bak both give
        // English. Dir comes from Dir.txt; the folder Dir.xml adds no second one.
        QCOMPARE(names, QStringList({"Broken", "Dir", "English", "English", "French", "German",
                                     "Klingon", "Russian", "alpha"}));

        TPairs pairs;
        for (const TLanguagesListItem &item : GetLanguagesList(folder))
            pairs.append({item.Key, item.Value});
        // Each name is looked up again as an .xml file. English appears twice because both of its
        // names lead to English.xml, while French has no such file, Dir.xml is a folder and
        // Broken.xml is not well-formed, so these three drop out. Klingon has no name attribute
        // and shows its file name. The order follows the values, so German stands under Deutsch.
        QCOMPARE(pairs, TPairs({{"alpha", "alpha"},
                                {"German", "Deutsch"},
                                {"English", "English"},
                                {"English", "English"},
                                {"Klingon", "Klingon"},
                                {"Russian", QString::fromUtf8("Русский")}}));
    }

    void sortByValues_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("expected");
        // The values compare as ALPHA, ALPHA2, BETA and BETA1, and a value that is the beginning
        // of another comes first.
        QTest::newRow("letters ignore case") << QStringList{"beta", "Alpha", "alpha2", "Beta1"}
                                             << QStringList{"Alpha", "alpha2", "beta", "Beta1"};
        // As upper case: "[" (after Z) and "_" sort after every letter.
        QTest::newRow("other characters by code") << QStringList{"[x", "zeta", "_a", "Zed"}
                                                  << QStringList{"Zed", "zeta", "[x", "_a"};
        // Letters outside a-z are not folded: F is 70, É is 201 and é is 233, which gives this
        // order.
        QTest::newRow("non-ASCII letters by code")
            << QStringList{QString::fromUtf8("é"), QString::fromUtf8("É"), "f"}
            << QStringList{"f", QString::fromUtf8("É"), QString::fromUtf8("é")};
    }
    void sortByValues()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        TLanguagesListEx list;
        for (const QString &value : values)
            list.Add("key", value);
        list.SortByValues();
        QStringList sorted;
        for (const TLanguagesListItem &item : list)
            sorted.append(item.Value);
        QCOMPARE(sorted, expected);
    }

    // The program's own language, through the global routines.
    void shippedEnglish()
    {
        QVERIFY(LoadLanguage("English"));
        QCOMPARE(GetCurrentLanguage(), QString("English"));
        QCOMPARE(GetLanguageLocaleId(), 1033);
        QCOMPARE(GetLanguageCharset(), 1);
        QCOMPARE(GlobalLanguage.CodePage(), 1252);
        QVERIFY(!Translate("cSSplashLoadingImages").isEmpty());
        // A failed load must leave the current language in place, which the next line checks by
        // name.
        QVERIFY(!LoadLanguage("NoSuchLanguage"));
        QCOMPARE(GetCurrentLanguage(), QString("English"));

        bool listed = false;
        for (const TLanguagesListItem &item : GetLanguagesList(QString()))
            listed = listed || (item.Key == "English" && item.Value == "English");
        QVERIFY(listed);
    }

    // Every key the program's code asks for by a literal has an English text.
    void everyKeyOfTheCodeHasAnEnglishText()
    {
        TXMLLanguage english; // the language folder beside the executables
        QVERIFY(english.LoadLanguage("English"));
        // Matches a key written as a plain literal, with a u prefix or inside QStringLiteral; keys
        // put together at run time are not seen. The raw string needs the delimiter re because the
        // pattern itself contains a bracket followed by a quote, which would end a plain one.
        const QRegularExpression call(
            R"re(\bTranslate\(\s*(?:QStringLiteral\(\s*|u)?"(cS\w+)"\s*\)?\s*\))re");
        // The path is made canonical so that the two steps up from the test data vanish and the
        // file names reported below stay short.
        const QString root = QDir(krvtest::TestDataPath("../..")).canonicalPath();
        QStringList missing;
        for (const char *layer : {"app", "core", "lookup", "ui"}) {
            QDirIterator files(root + "/" + layer, {"*.cpp", "*.h"}, QDir::Files,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                for (const QRegularExpressionMatch &match : call.globalMatch(text))
                    if (english.Translate(match.captured(1)).isEmpty())
                        missing.append(match.captured(1) + " (" + QDir(root).relativeFilePath(file.fileName()) + ")");
            }
        }
        // Entries hold key and file, so a key used twice in one file is reported once, but a key
        // used in two files is reported for both.
        missing.removeDuplicates();
        // The gaps are collected first, so one run names them all.
        QVERIFY2(missing.isEmpty(), qPrintable("No English text for: " + missing.join(", ")));
    }
};

KRV_TEST_MAIN(TestLanguage)
#include "tst_language.moc"
