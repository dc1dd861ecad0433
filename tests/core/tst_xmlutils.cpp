/*
 * Checks the helpers built on libxml2: parsing from text, bytes and files, and finding child
 * elements and attributes by name. The lookup tests parse Sample anew for each row. Nodes are
 * plain pointers into the parsed document, so the TXMLDocPtr has to stay alive while they are
 * used. A failed parse gives a null document, a failed child lookup a null node and a failed
 * attribute lookup the caller's default.
 */
#include "core/uXMLUtils.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

namespace {

// Each part serves an edge case: a child named like its parent, two siblings that differ only in
// letter case, text between elements, an empty attribute, names with non-ASCII letters and names
// with a prefix.
const QString Sample = "<?xml version=\"1.0\"?>"
                       "<Root Name=\"r\">text<root>same name as parent</root>"
                       "<Entry NAME=\"upper\" Empty=\"\"/><entry name=\"lower\"/>"
                       "<Été Sé=\"1\"/><k:Item xmlns:k=\"urn:k\" k:Attr=\"ns\"/></Root>";

QString WriteTempFile(const QString &Name, const QByteArray &Bytes)
{
    const QString fileName = QDir::tempPath() + "/" + Name;
    krvtest::WriteFileBytes(fileName, Bytes);
    return fileName;
}

} // namespace

class TestXMLUtils : public QObject
{
    Q_OBJECT
private slots:
    void findChildNode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("foundName"); // empty: none
        // The node itself is tried before its children, so the result is Root and not the child
        // root.
        QTest::newRow("own name first") << "ROOT" << "Root";
        QTest::newRow("first of two children") << "ENTRY" << "Entry";
        // Only A to Z ignore case: the T would match either way, but é and É are different
        // letters. In the next row just the T differs, so the element is found.
        QTest::newRow("only A-Z fold") << "éTÉ" << "";
        QTest::newRow("other letters exact") << "ÉTé" << "Été";
        QTest::newRow("prefixed name") << "K:ITEM" << "k:Item";
        QTest::newRow("text node is no element") << "text" << "";
        QTest::newRow("missing") << "Missing" << "";
    }
    void findChildNode()
    {
        QFETCH(QString, name);
        QFETCH(QString, foundName);
        const TXMLDocPtr doc = CreateXMLDocFromText(Sample);
        QVERIFY(doc);
        const xmlNodePtr node = FindChildNode(DocumentElement(doc.get()), name);
        // A null node has an empty name, which is how the rows without a match compare equal.
        QCOMPARE(NodeName(node), foundName);
        QCOMPARE(FindChildNode(nullptr, name), nullptr);
    }

    void attributes_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper-case attribute") << "Entry" << "name" << "upper";
        // Entry does have this attribute, but its value is empty and the default is returned
        // instead.
        QTest::newRow("empty counts as missing") << "Entry" << "empty" << "default";
        QTest::newRow("missing") << "Entry" << "other" << "default";
        QTest::newRow("second element") << "Root" << "NAME" << "r";
        QTest::newRow("non-ASCII exact") << "Été" << "SÉ" << "default";
        QTest::newRow("prefixed attribute") << "k:Item" << "K:attr" << "ns";
    }
    void attributes()
    {
        QFETCH(QString, element);
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        const TXMLDocPtr doc = CreateXMLDocFromText(Sample);
        // The search includes the starting node, so the Root row gets the document element itself.
        const xmlNodePtr node = FindChildNode(DocumentElement(doc.get()), element);
        QVERIFY(node);
        QCOMPARE(GetAttributeValue(node, attribute, "default"), expected);
        QCOMPARE(GetAttributeValue(nullptr, attribute, "default"), QString("default"));
    }

    void parsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("asText");
        QTest::addColumn<QString>("rootText"); // "<null>": no document
        QTest::newRow("not XML") << QByteArray("<a><b></a>") << true << "<null>";
        QTest::newRow("no document element") << QByteArray("<?xml version=\"1.0\"?>") << true << "<null>";
        QTest::newRow("empty") << QByteArray() << true << "<null>";
        // The text is already decoded when it is parsed, so the declared encoding must be ignored;
        // following it would turn each umlaut into two wrong characters.
        QTest::newRow("text ignores declared encoding")
            << QString("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Grüße</a>").toUtf8() << true << "Grüße";
        // The literal is split after \xdf because the e that follows is a hex digit and would be
        // read as part of the escape.
        QTest::newRow("bytes in declared encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Gr\xfc\xdf""e</a>") << false << "Grüße";
        // The length is given because the array contains zero bytes: 2 for the byte order mark and
        // 8 characters of 2 bytes each make 18.
        QTest::newRow("UTF-16 bytes with BOM")
            << QByteArray("\xff\xfe<\0a\0>\0\xe9\0<\0/\0a\0>\0", 18) << false << "é";
        QTest::newRow("UTF-8 bytes") << QByteArray("<a>caf\xc3\xa9</a>") << false << "café";
    }
    void parsing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, asText);
        QFETCH(QString, rootText);
        const TXMLDocPtr doc = asText ? CreateXMLDocFromText(QString::fromUtf8(bytes)) : LoadXMLDocFromBytes(bytes);
        // The marker keeps a failed parse apart from a document whose root has no text.
        QCOMPARE(doc ? NodeText(DocumentElement(doc.get())) : QString("<null>"), rootText);
    }

    void externalEntitiesStayOut()
    {
        const QString secret = WriteTempFile("secret.txt", "top secret");
        const QString dtd = WriteTempFile("outer.dtd", "<!ENTITY fromDtd \"dtd text\">");
        // Refers to both files by URL, one as the external DTD and one as an external entity. The
        // two-argument arg() fills both places in one pass, so a percent sign in the first URL is
        // not taken for a place marker.
        const QString text = QString("<!DOCTYPE r SYSTEM \"%1\" [<!ENTITY x SYSTEM \"%2\">]><r>[&x;][&fromDtd;]</r>")
                                 .arg(QUrl::fromLocalFile(dtd).toString(), QUrl::fromLocalFile(secret).toString());
        const TXMLDocPtr doc = CreateXMLDocFromText(text);
        // The document must still parse; only the contents of the two files have to be missing
        // from its text.
        QVERIFY(doc);
        const QString content = NodeText(DocumentElement(doc.get()));
        QVERIFY2(!content.contains("top secret") && !content.contains("dtd text"), qPrintable(content));
        // XML_PARSE_NOENT would replace entities by their content and XML_PARSE_DTDLOAD would load
        // the external DTD, so neither bit may be set. XML_PARSE_NONET forbids network access and
        // must be.
        QCOMPARE(SafeXMLParseOptions() & (XML_PARSE_NOENT | XML_PARSE_DTDLOAD), 0);
        QVERIFY(SafeXMLParseOptions() & XML_PARSE_NONET);
    }

    void loadFromFile()
    {
        // A file that does not exist gives a null document, like a failed parse.
        QVERIFY(!LoadXMLDocFromFile(QDir::tempPath() + "/none.xml"));
        const TXMLDocPtr doc = LoadXMLDocFromFile(WriteTempFile("doc.xml", "<Lang><String Name=\"cSOk\">OK</String></Lang>"));
        QVERIFY(doc);
        const xmlNodePtr string = FindChildNode(DocumentElement(doc.get()), "string");
        QCOMPARE(GetAttributeValue(string, "name", ""), QString("cSOk"));
        QCOMPARE(NodeText(string), QString("OK"));
    }
};

KRV_TEST_MAIN(TestXMLUtils)
#include "tst_xmlutils.moc"
