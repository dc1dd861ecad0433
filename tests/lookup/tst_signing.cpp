#include "lookup/uSigner.h"
#include "support/TestEnvironment.h"

#include <QMessageAuthenticationCode>

namespace {

QString Escaped(const QByteArray &Digest)
{
    return QString::fromLatin1(Digest.toBase64()).replace("+", "%2B").replace("=", "%3D");
}

} // namespace

class TestSigning : public QObject
{
    Q_OBJECT
private slots:
    void base64_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no bytes") << QByteArray() << "out:";
        QTest::newRow("one byte") << QByteArray("f") << "out:Zg==";
        QTest::newRow("two bytes") << QByteArray("fo") << "out:Zm8=";
        QTest::newRow("three bytes") << QByteArray("foo") << "out:Zm9v";
        QTest::newRow("both extra characters") << QByteArray("\xfb\xff\xbf", 3) << "out:+/+/";
        QTest::newRow("no line breaks") << QByteArray(120, 'a') << "out:" + QString("YWFh").repeated(40);
    }
    void base64()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QString output = "out:";
        Base64Encode(bytes, output);
        QCOMPARE(output, expected);
    }

    void signatures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // RFC 4231 test cases 1 and 2.
        QTest::newRow("RFC 4231 case 1") << "Hi There" << QString(20, QChar(0x0b))
            << Escaped(QByteArray::fromHex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"));
        QTest::newRow("RFC 4231 case 2") << "what do ya want for nothing?" << "Jefe"
            << Escaped(QByteArray::fromHex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
        QTest::newRow("empty text and key") << "" << ""
            << Escaped(QByteArray::fromHex("b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"));
        // A store's canonical request: method, host, path and sorted query, one per line.
        QTest::newRow("canonical store request")
            << "GET\nwebservices.amazon.com\n/onca/xml\n"
               "AWSAccessKeyId=AKIAIOSFODNN7EXAMPLE&AssociateTag=mytag-20&ItemId=0679722769"
               "&Operation=ItemLookup&ResponseGroup=Images%2CItemAttributes%2COffers%2CReviews"
               "&Service=AWSECommerceService&Timestamp=2014-08-18T12%3A00%3A00Z&Version=2013-08-01"
            << "1234567890" << "j7bZM0LXZ9eXeZruTqWm2DIvDYVUU3wxPPpp%2BiXxzQc%3D";
        const QString text = QString::fromUtf8("Les \xc3\x89" "chos");
        const QString key = QString::fromUtf8("cl\xc3\xa9");
        QTest::newRow("non-ASCII as UTF-8") << text << key
            << Escaped(QMessageAuthenticationCode::hash(text.toUtf8(), key.toUtf8(), QCryptographicHash::Sha256));
    }
    void signatures()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString signature = SignRequest(text, key, "SHA256");
        QCOMPARE(signature, expected);
        QVERIFY(signature.endsWith("%3D"));
        QVERIFY(!signature.contains('+') && !signature.contains('='));
    }

    void otherMethodsGiveNoSignature_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("lower case") << "sha256";
        QTest::newRow("other digest") << "SHA1";
        QTest::newRow("HMAC name") << "HmacSHA256";
        QTest::newRow("blank around") << " SHA256";
        QTest::newRow("empty") << "";
    }
    void otherMethodsGiveNoSignature()
    {
        QFETCH(QString, method);
        QCOMPARE(SignRequest("text", "key", method), QString());
    }
};

KRV_TEST_MAIN(TestSigning)
#include "tst_signing.moc"
