/*
 * Checks that ReadOEMInfo draws the same fields from plain, compressed and enciphered files, that
 * damaged envelopes raise, and that the korvane-oem tool writes and reads the same envelope.
 * Encoded and BareZlib build the contents in memory, WriteFile puts them into a temporary
 * directory, and Fields flattens the result so that it can be compared with AllFields in one step.
 * Some tests need files from the build: reg.enc and the tool itself must lie in the application
 * directory, and resources/oem.xml in the source tree.
 */
#include "core/Encryption.h"
#include "core/uFileUtils.h"
#include "core/uOEM.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The values must agree with AllFields, which lists them in the order used by Fields.
const QByteArray OEMDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<OEMInfo Name=\"Korvane\" Company=\"Korvane Software\" ShortCompanyName=\"Korvane\""
    " Product=\"Korvane\" HomepageLink=\"https://home.example/\" OrderLink=\"https://order.example/\""
    " SupportLink=\"https://support.example/\" DISCOGS_API_KEY=\"dk\" DISCOGS_API_SECRET_KEY=\"ds\""
    " AMAZON_API_KEY=\"ak\" AMAZON_API_KEY_PRIVATE=\"ap\" AmazonAffiliateName=\"aff-20\""
    " HTTPAgent=\"Agent/1\"/>";

QByteArray Encoded(const QByteArray &Data, bool Compress, TEncryptionMethod Method,
                   const QByteArray &Key = QByteArray())
{
    QBuffer source;
    source.setData(Data);
    source.open(QIODevice::ReadOnly);
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    // The source must be open for reading and the destination for writing before Encode runs.
    // QBuffer writes straight into its byte array, so the data can be returned without closing it.
    TEncryption::Encode(source, dest, Key, Compress, Method);
    return dest.data();
}

QByteArray BareZlib(const QByteArray &Data)
{
    // qCompress puts the uncompressed length in four bytes ahead of the stream. Cutting them off
    // leaves an ordinary zlib stream, which is what the reader is given.
    return qCompress(Data, 9).mid(4); // without Qt's size prefix
}

QStringList Fields(const TOEMInfo &Info)
{
    // The order matters: readForms_data sets single fields by index, 0 for Name and 1 for Company.
    return {Info.Name, Info.Company, Info.ShortCompanyName, Info.Product, Info.HomepageLink,
            Info.OrderLink, Info.SupportLink, Info.DISCOGS_API_KEY, Info.DISCOGS_API_SECRET_KEY,
            Info.AMAZON_API_KEY, Info.AMAZON_API_KEY_PRIVATE, Info.AmazonAffiliateName,
            Info.HTTPAgent};
}

const QStringList AllFields = {"Korvane", "Korvane Software", "Korvane", "Korvane",
                               "https://home.example/", "https://order.example/",
                               "https://support.example/", "dk", "ds", "ak", "ap", "aff-20",
                               "Agent/1"};

QString SourceRoot()
{
    // canonicalPath resolves the ".." parts and symbolic links, and gives an empty string when the
    // directory does not exist.
    return QDir(krvtest::TestDataPath("../..")).canonicalPath() + "/";
}

} // namespace

class TestOEM : public QObject
{
    Q_OBJECT
private:
    // Shared by the test functions and removed together with this object.
    QTemporaryDir FDir;

    QString WriteFile(const QString &Name, const QByteArray &Content)
    {
        const QString fileName = FDir.filePath(Name);
        krvtest::WriteFileBytes(fileName, Content);
        return fileName;
    }

    struct TToolRun
    {
        // -1 stands for a crash, so it cannot be mistaken for the exit codes 0, 1 and 2 that the
        // tests expect.
        int ExitCode;
        QString Errors;
    };

    TToolRun RunTool(const QStringList &Arguments)
    {
        QProcess tool;
        tool.start(GetAppPath() + "korvane-oem", Arguments);
        // Also false when the program could not be started. qFatal ends the whole run, as the tool
        // tests have nothing to check without it.
        if (!tool.waitForFinished(10000))
            qFatal("korvane-oem did not finish");
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                QString::fromLocal8Bit(tool.readAllStandardError())};
    }

private slots:
    void readForms_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");

        // As many empty strings as there are fields, the result expected when nothing could be
        // read.
        const QStringList empty(AllFields.size(), QString());
        QTest::newRow("envelope, compressed and enciphered")
            << Encoded(OEMDocument, true, tetTwoFish) << AllFields;
        QTest::newRow("envelope, enciphered only") << Encoded(OEMDocument, false, tetTwoFish) << AllFields;
        QTest::newRow("envelope, compressed only") << Encoded(OEMDocument, true, tetNone) << AllFields;
        // The envelope is not marked as compressed here, so the reader has to recognise the zlib
        // stream after deciphering it.
        QTest::newRow("enciphered zlib stream")
            << Encoded(BareZlib(OEMDocument), false, tetTwoFish) << AllFields;
        QTest::newRow("plain XML") << OEMDocument << AllFields;
        QTest::newRow("bare zlib stream") << BareZlib(OEMDocument) << AllFields;
        // Content that is not XML leaves the fields empty and raises nothing, unlike a damaged
        // envelope.
        QTest::newRow("not XML") << QByteArray("Company=Korvane") << empty;
        QTest::newRow("empty file") << QByteArray() << empty;

        QStringList cased = empty;
        cased[0] = "N"; // Name is the one attribute spelled right
        QTest::newRow("attribute names in another letter case")
            << QByteArray("<OEM Name=\"N\" company=\"c\" PRODUCT=\"p\" homepagelink=\"h\"/>") << cased;

        // In ISO-8859-1 the bytes E9 and FC are é and ü; taken as UTF-8 they would be invalid. In
        // the literal below, each hex escape ends at the next character that is not a hex digit,
        // here the space and the z.
        QStringList latin = empty;
        latin[1] = QString::fromUtf8("Korvané Müzik");
        QTest::newRow("encoding from the declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><OEM Company=\"Korvan\xE9 M\xFCzik\"/>")
            << latin;
    }
    void readForms()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        TOEMInfo info;
        // Set beforehand to prove that reading clears old contents: the rows that expect empty
        // fields would otherwise still find this text.
        info.Company = "left over";
        ReadOEMInfo(WriteFile("reg.enc", content), info);
        QCOMPARE(Fields(info), expected);
    }

    void missingFileNamesItsFullPath()
    {
        // The file name below is relative, so the full path in the message must come from the
        // current directory. The directory stays changed for the tests that follow.
        QDir::setCurrent(FDir.path());
        TOEMInfo info;
        try {
            ReadOEMInfo("missing/reg.enc", info);
            QFAIL("no error");
        } catch (const EFOpenError &error) {
            const QString message = QString::fromStdString(error.what());
            // The quotes belong to the expected text, so the path must stand in the message
            // complete and quoted.
            QVERIFY2(message.contains('"' + FDir.filePath("missing/reg.enc") + '"'), error.what());
            QVERIFY2(message.contains("No such file or directory"), error.what());
        }
    }

    void damagedEnvelopesRaise_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray good = Encoded(OEMDocument, true, tetTwoFish);
        // The length is given because the literal contains zero bytes, at which a plain conversion
        // would stop: 12 letters, 4 bytes of flags and 4 of data make 20.
        QTest::newRow("unknown flags") << QByteArray("BINARYSTREAM\x04\0\0\0data", 20);
        // Byte 16 is the first of the method field, after the 12 letters and the 4 bytes of flags.
        QTest::newRow("method without a cipher") << QByteArray(good).replace(16, 1, "\x09");
        // The header is intact here, so the error can come only from the contents.
        QTest::newRow("wrong key") << Encoded(OEMDocument, true, tetTwoFish, QByteArray(64, 'A'));
        QTest::newRow("cut short") << good.left(good.size() / 2);
    }
    void damagedEnvelopesRaise()
    {
        QFETCH(QByteArray, content);
        TOEMInfo info;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadOEMInfo(WriteFile("bad.enc", content), info));
    }

    // The build writes reg.enc beside the executables from resources/oem.xml.
    void builtRegEncHoldsTheProduct()
    {
        QFile regEnc(GetAppPath() + "reg.enc");
        QVERIFY(regEnc.open(QIODevice::ReadOnly));
        // The header is 20 bytes: 12 letters, then the flags and the method as 4 bytes each with
        // the lowest first, both 3 here.
        QCOMPARE(regEnc.read(20), QByteArray("BINARYSTREAM\x03\0\0\0\x03\0\0\0", 20));

        TOEMInfo built;
        ReadOEMInfo(GetAppPath() + "reg.enc", built);
        TOEMInfo source; // the plain template is read as well
        ReadOEMInfo(SourceRoot() + "resources/oem.xml", source);
        // Checked before the comparisons, since two empty results would also be equal.
        QVERIFY(!built.Company.isEmpty());
        QVERIFY(!built.Product.isEmpty());
        QCOMPARE(built.Company, source.Company);
        QCOMPARE(built.Product, source.Product);
        QCOMPARE(built.HomepageLink, source.HomepageLink);
    }

    void toolRoundTrip()
    {
        // The comment and line breaks after the root element show that the tool carries the bytes
        // as they are and does not rewrite the XML.
        const QByteArray data = OEMDocument + "\n<!-- trailing -->\n";
        const QString input = WriteFile("in.xml", data);
        const QString encoded = FDir.filePath("out.enc");
        const QString decoded = FDir.filePath("back.xml");
        QCOMPARE(RunTool({"encode", input, encoded}).ExitCode, 0);
        QCOMPARE(RunTool({"decode", encoded, decoded}).ExitCode, 0);

        QFile encodedFile(encoded);
        QVERIFY(encodedFile.open(QIODevice::ReadOnly));
        QCOMPARE(encodedFile.read(20), QByteArray("BINARYSTREAM\x03\0\0\0\x03\0\0\0", 20));
        QFile decodedFile(decoded);
        QVERIFY(decodedFile.open(QIODevice::ReadOnly));
        QCOMPARE(decodedFile.readAll(), data);
    }

    void toolRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Exit code 2 means a wrong command line and 1 a file that could not be processed.
        QTest::newRow("no arguments") << QStringList() << 2 << "Usage: korvane-oem";
        QTest::newRow("unknown command") << QStringList{"pack", "a", "b"} << 2 << "Usage: korvane-oem";
        // The @ stands for the temporary directory and is replaced in the test function, in the
        // arguments as well as in the message.
        QTest::newRow("missing input") << QStringList{"encode", "@/nothing.xml", "@/out"} << 1
                                       << "Cannot open file \"@/nothing.xml\". No such file or directory";
        QTest::newRow("empty input") << QStringList{"encode", "@/empty.xml", "@/out"} << 1
                                     << "is empty: nothing to encode";
        QTest::newRow("decode a plain file") << QStringList{"decode", "@/plain.xml", "@/out"} << 1
                                             << "is not a BINARYSTREAM envelope";
        QTest::newRow("decode a damaged envelope") << QStringList{"decode", "@/damaged.enc", "@/out"}
                                                   << 1 << "cannot be inflated";
    }
    void toolRefusesBadInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        WriteFile("empty.xml", QByteArray());
        WriteFile("plain.xml", OEMDocument);
        // Enciphered with another key, so the header is still valid and decoding gets as far as
        // inflating before it fails.
        WriteFile("damaged.enc", Encoded(OEMDocument, true, tetTwoFish, QByteArray(64, 'A')));
        arguments.replaceInStrings("@", FDir.path());
        message.replace("@", FDir.path());

        const TToolRun run = RunTool(arguments);
        QCOMPARE(run.ExitCode, exitCode);
        QVERIFY2(run.Errors.contains(message), qPrintable(run.Errors));
        // A refused run must leave no output behind, even when it fails after the input was read.
        QVERIFY(!QFile::exists(FDir.filePath("out")));
    }
};

KRV_TEST_MAIN(TestOEM)
#include "tst_oem.moc"
