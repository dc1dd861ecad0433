#include "lookup/uJSONToXML.h"
#include "lookup/uXSLTranformation.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QTcpServer>

namespace {

const QString XSLHead = QStringLiteral(
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"\n"
    "  xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\" xmlns:exsl=\"http://exslt.org/common\"\n"
    "  extension-element-prefixes=\"exsl\" exclude-result-prefixes=\"msxsl\">\n");
const QString XSLTail = QStringLiteral("</xsl:stylesheet>\n");

QString StyleSheet(const QString &Body)
{
    return XSLHead + Body + XSLTail;
}

void WriteFile(const QString &FileName, const QString &Text)
{
    krvtest::WriteFileBytes(FileName, Text.toUtf8());
}

} // namespace

// Style sheets come from downloads: everything but reading the definitions folder is refused.
class TestXSLT : public QObject
{
    Q_OBJECT
    QTemporaryDir FRoot;
    QString FDefs;     // the definitions folder
    QString FSheet;    // the style sheet's file name in it
    QString FSecret;   // a file outside it

    QString Transform(const QString &XML, const QString &Body)
    {
        QString output;
        WriteFile(FSheet, StyleSheet(Body));
        [&] { QVERIFY(TransformXML(XML, StyleSheet(Body), output, FSheet)); }();
        return output;
    }
    bool Refused(const QString &XML, const QString &Body)
    {
        QString output = QStringLiteral("untouched");
        try {
            TransformXML(XML, StyleSheet(Body), output, FSheet);
        } catch (const EXSLTError &) {
            return output == QStringLiteral("untouched");
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        FDefs = FRoot.path() + "/InfoGrabber/";
        QVERIFY(QDir().mkpath(FDefs));
        FSheet = FDefs + "sheet.xsl";
        FSecret = FRoot.path() + "/secret.xml";
        WriteFile(FSecret, "<s>TOPSECRET</s>");
        WriteFile(FDefs + "inside.xml", "<i>INSIDE</i>");
    }

    void transformsJSONAnswer()
    {
        const QString xml = JSONToXML(
            "{\"releases\":[{\"title\":\"One & Two\",\"price\":12.50},{\"title\":\"Three\"}]}");
        const QString output = Transform(xml,
            "<xsl:template match=\"/\"><SearchResults>"
            "<xsl:for-each select=\"Data/releases/*\"><Release RELEASE_TITLE=\"{title}\" PRICE=\"{price}\"/>"
            "</xsl:for-each></SearchResults></xsl:template>");
        QCOMPARE(output,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SearchResults>"
            "<Release RELEASE_TITLE=\"One &amp; Two\" PRICE=\"12.50\"/><Release RELEASE_TITLE=\"Three\" PRICE=\"\"/>"
            "</SearchResults>\n");
    }

    void nonASCIISurvives()
    {
        const QString title = QString::fromUtf8("Les \xc3\x89" "chos \xe2\x99\xab");
        const QString output = Transform(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>" + title + "</r>",
            "<xsl:output encoding=\"ISO-8859-1\"/><xsl:template match=\"/\"><o><xsl:value-of select=\"r\"/></o></xsl:template>");
        QVERIFY2(output.contains("<o>" + title + "</o>"), qPrintable(output));
    }

    void msxslNodeSet()
    {
        const QString output = Transform("<r/>",
            "<xsl:template match=\"/\"><xsl:variable name=\"v\"><a>1</a><a>2</a></xsl:variable>"
            "<o><xsl:value-of select=\"count(msxsl:node-set($v)/a)\"/>,"
            "<xsl:value-of select=\"sum(exsl:node-set($v)/a)\"/></o></xsl:template>");
        QVERIFY2(output.contains("<o>2,3</o>"), qPrintable(output));
    }

    // The program's country table, for services that name countries.
    void countryCodeFunction()
    {
        const QString output = Transform("<r><c>Sweden</c><c>Europe</c><c/></r>",
            "<xsl:template match=\"/\" xmlns:krv=\"urn:korvane:functions\"><o>"
            "<xsl:for-each select=\"r/c\">[<xsl:value-of select=\"krv:country-code(.)\"/>]</xsl:for-each>"
            "</o></xsl:template>");
        QVERIFY2(output.contains(">[SE][][]</o>"), qPrintable(output));
        QString unused;
        QVERIFY_THROWS_EXCEPTION(EXSLTError, TransformXML("<r/>", StyleSheet(
            "<xsl:template match=\"/\" xmlns:krv=\"urn:korvane:functions\"><o><xsl:value-of select=\"krv:country-code()\"/></o>"
            "</xsl:template>"), unused, FSheet));
    }

    void readsInsideTheDefinitionsFolder()
    {
        WriteFile(FDefs + "common.xsl", StyleSheet(
            "<xsl:template name=\"x\"><x><xsl:value-of select=\"document('inside.xml')/i\"/></x></xsl:template>"));
        const QString output = Transform("<r/>",
            "<xsl:include href=\"common.xsl\"/><xsl:variable name=\"t\" select=\"'self'\"/>"
            "<xsl:template match=\"/\"><o><xsl:call-template name=\"x\"/>"
            "<y><xsl:value-of select=\"document('')//xsl:variable/@select\"/></y></o></xsl:template>");
        QVERIFY2(output.contains("<x>INSIDE</x><y>'self'</y>"), qPrintable(output));
    }

    void refusedAccess_data()
    {
        QTest::addColumn<QString>("body");
        const QString secretUrl = QUrl::fromLocalFile(FSecret).toString();
        QTest::newRow("document() outside, relative")
            << "<xsl:template match=\"/\"><o><xsl:value-of select=\"document('../secret.xml')\"/></o></xsl:template>";
        QTest::newRow("document() outside, file URL")
            << "<xsl:template match=\"/\"><o><xsl:value-of select=\"document('" + secretUrl + "')\"/></o></xsl:template>";
        QTest::newRow("document() outside, absolute path")
            << "<xsl:template match=\"/\"><o><xsl:value-of select=\"document('" + FSecret + "')\"/></o></xsl:template>";
        QTest::newRow("document() through a link out of the folder")
            << "<xsl:template match=\"/\"><o><xsl:value-of select=\"document('link.xml')\"/></o></xsl:template>";
        QTest::newRow("xsl:import from outside")
            << "<xsl:import href=\"../outside.xsl\"/><xsl:template match=\"/\"><o/></xsl:template>";
        QTest::newRow("xsl:include over the network")
            << "<xsl:include href=\"http://127.0.0.1:1/x.xsl\"/><xsl:template match=\"/\"><o/></xsl:template>";
    }
    void refusedAccess()
    {
        QFETCH(QString, body);
        WriteFile(FRoot.path() + "/outside.xsl", StyleSheet("<xsl:template match=\"/\"><o>TOPSECRET</o></xsl:template>"));
        QFile::remove(FDefs + "link.xml");
        QVERIFY(QFile::link(FSecret, FDefs + "link.xml"));
        QVERIFY(Refused("<r/>", body));
    }

    void networkReadRefused()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(server.serverPort());
        QVERIFY(Refused("<r/>",
            "<xsl:template match=\"/\"><o><xsl:copy-of select=\"document('" + url + "')\"/></o></xsl:template>"));
        QVERIFY(!server.waitForNewConnection(200));
    }

    void writingRefused_data()
    {
        QTest::addColumn<QString>("element");
        QTest::newRow("exsl:document") << "exsl:document";
        QTest::newRow("xsl:document") << "xsl:document";
    }
    void writingRefused()
    {
        QFETCH(QString, element);
        for (const QString &target : {FDefs + "written.xml", FRoot.path() + "/newfolder/written.xml"}) {
            QVERIFY(Refused("<r/>", "<xsl:template match=\"/\"><o><" + element + " href=\"" + target
                + "\"><w>x</w></" + element + "></o></xsl:template>"));
            QVERIFY(!QFile::exists(target));
        }
        QVERIFY(!QFile::exists(FRoot.path() + "/newfolder"));
    }

    void entitiesNotLoaded()
    {
        const QString entity = "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + QUrl::fromLocalFile(FSecret).toString() + "\">]>";
        // In the answer.
        QString output;
        try {
            output = Transform(entity + "<r>&x;</r>", "<xsl:template match=\"/\"><o><xsl:value-of select=\"r\"/></o></xsl:template>");
        } catch (const EXSLTError &) {
        }
        QVERIFY2(!output.contains("TOPSECRET"), qPrintable(output));
        // In a document read by document() inside the folder.
        WriteFile(FDefs + "entity.xml", entity + "<r>&x;</r>");
        output.clear();
        try {
            output = Transform("<r/>", "<xsl:template match=\"/\"><o><xsl:value-of select=\"document('entity.xml')\"/></o></xsl:template>");
        } catch (const EXSLTError &) {
        }
        QVERIFY2(!output.contains("TOPSECRET"), qPrintable(output));
    }

    void failuresThrow_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("xsl");
        const QString copy = StyleSheet("<xsl:template match=\"/\"><o><xsl:value-of select=\"r\"/></o></xsl:template>");
        QTest::newRow("answer not XML") << "<r>" << copy;
        QTest::newRow("empty answer") << "" << copy;
        QTest::newRow("JSON name that is no XML name") << JSONToXML("{\"1 x\":1}") << copy;
        QTest::newRow("style sheet not XML") << "<r/>" << "<xsl:stylesheet";
        QTest::newRow("not a style sheet") << "<r/>" << "<html/>";
        QTest::newRow("unknown function") << "<r/>"
            << StyleSheet("<xsl:template match=\"/\"><o><xsl:value-of select=\"msxsl:script()\"/></o></xsl:template>");
        QTest::newRow("xsl:message terminate") << "<r/>"
            << StyleSheet("<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop</xsl:message></xsl:template>");
        QTest::newRow("output is text") << "<r>t</r>" << StyleSheet("<xsl:template match=\"/\">text</xsl:template>");
        QTest::newRow("output has two roots") << "<r/>" << StyleSheet("<xsl:template match=\"/\"><a/><b/></xsl:template>");
        QString loops = "<xsl:if test=\"false()\"/>";
        for (int depth = 0; depth < 6; ++depth)
            loops = "<xsl:for-each select=\"//a\">" + loops + "</xsl:for-each>";
        QTest::newRow("runs without end") << "<r>" + QString("<a/>").repeated(40) + "</r>"
            << StyleSheet("<xsl:template match=\"/\"><o>" + loops + "</o></xsl:template>");
    }
    void failuresThrow()
    {
        QFETCH(QString, xml);
        QFETCH(QString, xsl);
        QString output;
        QVERIFY_THROWS_EXCEPTION(EXSLTError, TransformXML(xml, xsl, output, FSheet));
        QVERIFY(output.isEmpty());
    }

    void noFolderReadsNothing()
    {
        QString output;
        QVERIFY_THROWS_EXCEPTION(EXSLTError, TransformXML("<r/>",
            StyleSheet("<xsl:template match=\"/\"><o><xsl:value-of select=\"document('" + FDefs + "inside.xml')\"/></o></xsl:template>"),
            output, QString()));
    }
};

KRV_TEST_MAIN(TestXSLT)
#include "tst_xslt.moc"
