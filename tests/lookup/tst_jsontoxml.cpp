/*
 * Checks how JSON text becomes an XML document with a single Data root, and how secrets in log
 * text are masked. Qt Test calls a slot ending in _data first, and the slot without that ending
 * then runs once for each row it added. The same JSON goes through two entry points, one for
 * QString and one for UTF-8 bytes, and both must give the same text. Further slots build their own
 * input for deep nesting, parallel calls and foreign locales. The last two test slots change
 * process-wide settings, which later slots would otherwise inherit.
 */
#include "lookup/uJSONToXML.h"
#include "lookup/uLogMask.h"
#include "core/uTypes.h"
#include "support/TCommaLocale.h"
#include "support/TestEnvironment.h"

#include <clocale>
#include <numeric>

#include <QtConcurrent>

namespace {

// The CR LF is part of the expected output, since whole documents are compared character by
// character.
const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");

} // namespace

class TestJSONToXML : public QObject
{
    Q_OBJECT
private slots:
    void escape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Apostrophes pass through unchanged, while double quotes become an entity.
        QTest::newRow("markup") << "a<b>&\"c\"'d'" << "a&lt;b&gt;&amp;&quot;c&quot;'d'";
        // XML 1.0 allows only tab (09), line feed (0A) and return (0D) below U+0020. The codes
        // here lie right beside those three and at both ends of the range, so an off-by-one in the
        // filter shows.
        QTest::newRow("controls dropped") << QString("x\x01\x08\x0b\x0c\x0e\x1fy") << "xy";
        // Built from a QChar because a string literal would end at the NUL.
        QTest::newRow("nul dropped") << QString(QChar(0)) + "z" << "z";
        QTest::newRow("tab, line feed, return kept") << "a\tb\nc\rd" << "a\tb\nc\rd";
        // The literal is split after \x89 because a hex escape swallows every hex digit that
        // follows, and the "c" of "chos" is one. The last character lies above U+FFFF, so QString
        // holds it as a surrogate pair and both halves must survive.
        const QString nonAscii = QString::fromUtf8("\xc3\x89" "chos \xe2\x99\xab \xf0\x9d\x84\x9e");
        QTest::newRow("non-ASCII kept") << nonAscii << nonAscii;
    }
    void escape()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(XMLEscape(text), expected);
    }

    void convert_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("data");
        QTest::newRow("escaped string") << "{\"a\":\"x<y\"}" << "<a>x&lt;y</a>";
        // Null, true and false all come out as an empty element, so the XML does not tell them
        // apart.
        QTest::newRow("null and true") << "{\"n\":null,\"b\":true}" << "<n></n><b></b>";
        QTest::newRow("false") << "{\"f\":false}" << "<f></f>";
        // Array elements have no name in JSON, so each is named Array plus its index, counted from
        // 0 within its own array.
        QTest::newRow("top-level array") << "[\"p\",\"q\"]" << "<Array0>p</Array0><Array1>q</Array1>";
        QTest::newRow("nested arrays number again")
            << "[[1],[2,3]]"
            << "<Array0><Array0>1</Array0></Array0>"
               "<Array1><Array0>2</Array0><Array1>3</Array1></Array1>";
        QTest::newRow("array member")
            << "{\"tracks\":[{\"t\":\"A\"},{\"t\":\"B\"}],\"n\":1}"
            << "<tracks><Array0><t>A</t></Array0><Array1><t>B</t></Array1></tracks><n>1</n>";
        QTest::newRow("member order kept") << "{\"z\":1,\"a\":2,\"m\":3}" << "<z>1</z><a>2</a><m>3</m>";
        // Both members must come out in their order, which rules out collecting them in a map
        // keyed by name.
        QTest::newRow("duplicate names kept") << "{\"k\":\"1\",\"k\":\"2\"}" << "<k>1</k><k>2</k>";
        QTest::newRow("empty object and array") << "{\"o\":{},\"a\":[]}" << "<o></o><a></a>";
        QTest::newRow("nested objects") << "{\"a\":{\"b\":{\"c\":\"d\"}}}" << "<a><b><c>d</c></b></a>";
        QTest::newRow("name written unchanged") << "{\"1 x\":\"v\"}" << "<1 x>v</1 x>";
        // A bare value gets no element of its own and stands directly inside Data.
        QTest::newRow("top-level string") << "\"s&t\"" << "s&amp;t";
        QTest::newRow("decoded escapes")
            << "{\"s\":\"\\u00c9\\n\\\"q\\\"\\f\\u0001\"}" << QString::fromUtf8("<s>\xc3\x89\n&quot;q&quot;</s>");
        // The last two are the smallest signed and the largest unsigned 64-bit integers. A detour
        // through double, with its 53 bits of precision, would change their digits.
        QTest::newRow("integers exact")
            << "[0,-7,12345678901,-9223372036854775808,18446744073709551615]"
            << "<Array0>0</Array0><Array1>-7</Array1><Array2>12345678901</Array2>"
               "<Array3>-9223372036854775808</Array3><Array4>18446744073709551615</Array4>";
        QTest::newRow("bigger than 64 bits keeps its digits")
            << "[123456789012345678901234567890]" << "<Array0>123456789012345678901234567890</Array0>";
        // Numbers are copied as written, not parsed and printed again: 12.50 keeps its zero and
        // 1e3 does not become 1000.
        QTest::newRow("floats keep their text")
            << "[12.50,1.0,-0.1,1e3,2.5E-7,0.30000000000000004]"
            << "<Array0>12.50</Array0><Array1>1.0</Array1><Array2>-0.1</Array2>"
               "<Array3>1e3</Array3><Array4>2.5E-7</Array4><Array5>0.30000000000000004</Array5>";
        // The QString entry point meets the mark as one character, the byte entry point as EF BB
        // BF.
        QTest::newRow("byte order mark skipped") << QString(QChar(0xFEFF)) + "[1]" << "<Array0>1</Array0>";
        QTest::newRow("white space around") << " \r\n {\"a\" : 1 } \n" << "<a>1</a>";
    }
    void convert()
    {
        QFETCH(QString, json);
        QFETCH(QString, data);
        QCOMPARE(JSONToXML(json), Declaration + "<Data>" + data + "</Data>");
        QCOMPARE(JSONBytesToXML(json.toUtf8()), Declaration + "<Data>" + data + "</Data>");
    }

    // Nothing of a partly read value survives a parse error.
    void badJSONGivesEmptyData_data()
    {
        // The column holds bytes rather than QString, because the invalid UTF-8 row could not be
        // expressed as text.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank") << QByteArray("  \n");
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>");
        // Member "a" is already complete when the input breaks off, yet it must not appear in the
        // result.
        QTest::newRow("truncated") << QByteArray("{\"a\":\"b\",\"c\":[1,2");
        QTest::newRow("trailing garbage") << QByteArray("{\"a\":1} x");
        QTest::newRow("two values") << QByteArray("[1][2]");
        QTest::newRow("single quotes") << QByteArray("{'a':1}");
        QTest::newRow("comment") << QByteArray("[1 /* c */]");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xff\xfe\"]");
        // The escape is well formed, but a high surrogate without its low half is no character.
        QTest::newRow("lone surrogate") << QByteArray("[\"\\ud800\"]");
    }
    void badJSONGivesEmptyData()
    {
        QFETCH(QByteArray, json);
        QCOMPARE(JSONBytesToXML(json), Declaration + "<Data></Data>");
    }

    void deepNestingDoesNotOverflow()
    {
        // A converter that calls itself for each level could run out of stack here. The outermost
        // array is the content of Data, so the result nests 99999 Array0 elements.
        const int depth = 100000;
        const QByteArray json = QByteArray(depth, '[') + QByteArray(depth, ']');
        const QString xml = JSONBytesToXML(json);
        QVERIFY(xml.startsWith(Declaration + "<Data><Array0><Array0>"));
        QVERIFY(xml.endsWith("</Array0></Array0></Data>"));
    }

    // Worker threads convert answers at the same time.
    void convertsOnManyThreadsAtOnce()
    {
        QList<int> numbers(400);
        std::iota(numbers.begin(), numbers.end(), 0);
        // blockingMapped returns the results in input order, so results[n] belongs to number n.
        // Each number occurs three times in its JSON, for 5 as {"n":5,"a":[5.5,"x<5"]}, so text
        // mixed up between threads shows.
        const QStringList results = QtConcurrent::blockingMapped<QStringList>(numbers, [](int N) {
            return JSONToXML(QStringLiteral("{\"n\":%1,\"a\":[%1.5,\"x<%1\"]}").arg(N));
        });
        for (int n : numbers)
            QCOMPARE(results[n], Declaration + QStringLiteral("<Data><n>%1</n><a><Array0>%1.5</Array0>"
                                                              "<Array1>x&lt;%1</Array1></a></Data>").arg(n));
    }

    // The C library's numeric locale (set from the user's environment by Qt) must not turn
    // prices into "12,50"; nor may Qt's default locale.
    void numbersIgnoreTheLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Copied into a std::string because a later setlocale call may overwrite the text behind
        // the returned pointer.
        const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
        QTemporaryDir folder;
        const bool comma = krvtest::SetCommaNumericLocale(folder.path());
        const QString xml = JSONToXML("{\"price\":12.50,\"big\":1e300,\"n\":7}");
        // Both locales are put back before the checks, since QSKIP and a failing QCOMPARE leave
        // the function at once.
        std::setlocale(LC_NUMERIC, saved.c_str());
        QLocale::setDefault(QLocale::c());
        if (!comma)
            QSKIP("no C locale with a decimal comma can be made here");
        QCOMPARE(xml, Declaration + "<Data><price>12.50</price><big>1e300</big><n>7</n></Data>");
    }

    void maskSecrets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Every query value is masked, even the harmless search words; the names and the fragment
        // stay readable.
        QTest::newRow("query values")
            << "https://api.example.org/search?q=Les+%C3%89chos&key=abc&Signature=x%2By%3D#frag"
            << "https://api.example.org/search?q=***&key=***&Signature=***#frag";
        QTest::newRow("empty value and bare name")
            << "http://h/p?a=&b&c=1" << "http://h/p?a=***&b&c=***";
        QTest::newRow("inside a status text")
            << "Downloading image http://h/i.jpg?token=t0k3n ..." << "Downloading image http://h/i.jpg?token=*** ...";
        // Found by its value, the key set in maskSecrets(), since a path has no names to go by.
        QTest::newRow("key in the path") << "http://h/v1/DKEY-123/x.jpg" << "http://h/v1/***/x.jpg";
        // This is "pr/iv=" with "/" as %2F and "=" as %3D, so the encoded form of a secret has to
        // be recognised too.
        QTest::newRow("percent-encoded secret") << "http://h/s/pr%2Fiv%3D" << "http://h/s/***";
        QTest::newRow("plain text untouched") << "Download complete" << "Download complete";
    }
    void maskSecrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The two path rows of the table depend on these values; change them together.
        OEMInfo.DISCOGS_API_KEY = "DKEY-123";
        OEMInfo.DISCOGS_API_SECRET_KEY = "";
        OEMInfo.AMAZON_API_KEY = "AKEY";
        OEMInfo.AMAZON_API_KEY_PRIVATE = "pr/iv=";
        QCOMPARE(MaskSecrets(text), expected);
        OEMInfo = TOEMInfo();
    }
};

KRV_TEST_MAIN(TestJSONToXML)
#include "tst_jsontoxml.moc"
