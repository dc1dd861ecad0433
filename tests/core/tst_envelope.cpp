/*
 * Checks the envelope that TEncryption puts around data and the Twofish cipher TDECCipher beneath
 * it. An envelope is a 12-byte signature, four bytes of flags, four bytes of method if the data is
 * enciphered, and then the payload; numbers are little-endian. EncodeBytes and DecodeBytes wrap
 * the stream interface for the tests, while the Reference functions compute expected cipher text
 * with Crypto++ alone. Test data comes from seeded generators, and the tests rely on equal input
 * giving equal output, so results can be compared byte for byte.
 */
#include "core/Ciphers.h"
#include "core/Encryption.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtEndian>

#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/twofish.h>

namespace {

// Holds 63 hexadecimal digits, which makes 31 whole bytes and one digit left over. Several tests
// below depend on this odd length, so it should not be evened out.
const QByteArray TestKey = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEF";

// The same Seed yields the same bytes on each run, so a failure can be repeated.
QByteArray RandomBytes(qsizetype Count, quint32 Seed)
{
    QRandomGenerator generator(Seed);
    QByteArray bytes(Count, '\0');
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Byte order is fixed regardless of the machine: 3 becomes 03 00 00 00.
QByteArray LE32(quint32 Value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

// Builds the first 16 bytes of an envelope. In Flags, bit 1 stands for compressed and bit 2 for
// enciphered, so 3 means both.
QByteArray Header(quint32 Flags)
{
    return "BINARYSTREAM" + LE32(Flags);
}

// Runs Encode over in-memory streams and returns everything that was written. Exceptions pass
// through to the caller, which then gets no bytes.
QByteArray EncodeBytes(const QByteArray &Data, const QByteArray &Key, bool Compress,
                       TEncryptionMethod Method)
{
    QBuffer source;
    source.setData(Data);
    source.open(QIODevice::ReadOnly);
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    TEncryption::Encode(source, dest, Key, Compress, Method);
    return dest.data();
}

// The counterpart of EncodeBytes. Result is optional and receives Decode's return value; it stays
// untouched when Decode throws.
QByteArray DecodeBytes(const QByteArray &Data, const QByteArray &Key, qint64 *Result = nullptr)
{
    QBuffer source;
    source.setData(Data);
    source.open(QIODevice::ReadOnly);
    QBuffer dest;
    dest.open(QIODevice::ReadWrite);
    const qint64 result = TEncryption::Decode(source, dest, Key);
    if (Result)
        *Result = result;
    return dest.data();
}

// An independent reference: Crypto++'s own Twofish, ECB for single blocks and its CBC
// cipher-text stealing (the swapped "CS3" form) for longer texts.
QByteArray ReferenceBlock(const QByteArray &Key, const QByteArray &Block)
{
    // ProcessBlock reads and writes exactly one Twofish block, so Block has to hold 16 bytes.
    CryptoPP::Twofish::Encryption cipher(reinterpret_cast<const CryptoPP::byte *>(Key.constData()),
                                         Key.size());
    QByteArray out(16, '\0');
    cipher.ProcessBlock(reinterpret_cast<const CryptoPP::byte *>(Block.constData()),
                        reinterpret_cast<CryptoPP::byte *>(out.data()));
    return out;
}

QByteArray ReferenceCbcCts(const QByteArray &Key, const QByteArray &Vector, const QByteArray &Plain)
{
    // Crypto++ refuses cipher-text stealing for texts of one block or less, so Plain must be
    // longer than 16 bytes. The caller handles shorter texts itself.
    CryptoPP::CBC_CTS_Mode<CryptoPP::Twofish>::Encryption cipher(
        reinterpret_cast<const CryptoPP::byte *>(Key.constData()), Key.size(),
        reinterpret_cast<const CryptoPP::byte *>(Vector.constData()));
    std::string out;
    // The source takes ownership of the filter and the filter of the sink, so nothing is deleted
    // by hand. The argument true pumps all data through during construction, and out is therefore
    // complete on the next line.
    CryptoPP::StringSource(reinterpret_cast<const CryptoPP::byte *>(Plain.constData()), Plain.size(),
                           true,
                           new CryptoPP::StreamTransformationFilter(cipher,
                                                                    new CryptoPP::StringSink(out)));
    return QByteArray(out.data(), qsizetype(out.size()));
}

// The result is as long as A, and B must be at least that long.
QByteArray XorBytes(const QByteArray &A, const QByteArray &B)
{
    QByteArray out(A.size(), '\0');
    for (qsizetype i = 0; i < A.size(); ++i)
        out[i] = char(A[i] ^ B[i]);
    return out;
}

} // namespace

class TestEnvelope : public QObject
{
    Q_OBJECT
private slots:
    // Covers the combinations of compression and enciphering, with data that hardly compresses,
    // data that compresses very well, and a single byte. The flags column gives the header
    // expected for each, with 1 for compressed, 2 for enciphered and 3 for both.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("flags"); // -1: no header at all

        const QByteArray xml = "<?xml version=\"1.0\"?><OEM Company=\"Korvane Software\"/>";
        const QByteArray random = RandomBytes(5000, 7);
        const QByteArray repetitive(3000, 'a');
        QTest::newRow("plain") << xml << false << int(tetNone) << TestKey << -1;
        QTest::newRow("compressed only") << xml << true << int(tetNone) << TestKey << 1;
        QTest::newRow("compressed random") << random << true << int(tetNone) << TestKey << 1;
        QTest::newRow("enciphered only") << xml << false << int(tetTwoFish) << TestKey << 2;
        QTest::newRow("enciphered one byte") << QByteArray("x") << false << int(tetTwoFish) << TestKey << 2;
        QTest::newRow("both") << xml << true << int(tetTwoFish) << TestKey << 3;
        QTest::newRow("both random") << random << true << int(tetTwoFish) << TestKey << 3;
        QTest::newRow("both repetitive") << repetitive << true << int(tetTwoFish) << TestKey << 3;
        QTest::newRow("both one byte") << QByteArray("x") << true << int(tetTwoFish) << TestKey << 3;
        QTest::newRow("both default key") << xml << true << int(tetTwoFish) << QByteArray() << 3;
        QTest::newRow("method 1") << xml << true << int(tetDES) << TestKey << 3;
        QTest::newRow("method 2") << xml << true << int(tetBlowfish) << TestKey << 3;
        QTest::newRow("method 4") << xml << true << int(tetRijndael) << TestKey << 3;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, compress);
        QFETCH(int, method);
        QFETCH(QByteArray, key);
        QFETCH(int, flags);

        const QByteArray encoded = EncodeBytes(data, key, compress, TEncryptionMethod(method));
        // With neither compression nor a cipher the data passes through as it is, without a
        // signature in front.
        if (flags < 0) {
            QCOMPARE(encoded, data);
        } else {
            QCOMPARE(encoded.left(16), Header(flags));
            const bool enciphered = flags & 2;
            // The method number is present only when bit 2 is set, and it pushes the payload from
            // offset 16 to offset 20.
            if (enciphered)
                QCOMPARE(encoded.mid(16, 4), LE32(method));
            const QByteArray payload = encoded.mid(enciphered ? 20 : 16);
            if (compress && !enciphered) {
                // A payload that is only compressed starts with the size of the original data,
                // followed by the zlib stream. The decoder checks that size, as the oversized and
                // undersized rows of decodeErrors show.
                QCOMPARE(payload.left(4), LE32(data.size()));
                QCOMPARE(payload.mid(4, 2), QByteArray("\x78\xDA")); // zlib, level 9
            }
            // Looks for the opening bytes of the data inside the payload, which catches an encoder
            // that sets the flag but leaves the content readable.
            if (enciphered)
                QVERIFY(!payload.contains(data.left(20)));
            // Enciphered, the payload is never shorter than the data.
            if (enciphered && !compress)
                QCOMPARE(payload.size(), data.size());
            // 3000 equal letters deflate to a small fraction of their size, yet the payload must
            // still have at least 3000 bytes. A change that writes just the deflated bytes would
            // fail here.
            if (enciphered && compress)
                QVERIFY(payload.size() >= data.size());
        }

        qint64 result = -1;
        QCOMPARE(DecodeBytes(encoded, key, &result), data);
        // For compressed input Decode returns the data size minus the size of the whole envelope,
        // and otherwise 0. The value can be negative: one byte that is compressed and enciphered
        // sits in an envelope of at least 21 bytes, giving -20 or less.
        QCOMPARE(result, compress ? qint64(data.size()) - encoded.size() : 0);
    }

    // The method number is stored but does not select a different algorithm: changing it in a
    // finished envelope still decodes to the same data. Only its low byte counts, so 0x103 is read
    // as 3.
    void everyMethodIsTwofish()
    {
        const QByteArray data = RandomBytes(300, 3);
        const QByteArray encoded = EncodeBytes(data, TestKey, true, tetTwoFish);
        for (const quint32 method : {1u, 2u, 4u, 0x103u}) {
            QByteArray patched = encoded;
            patched.replace(16, 4, LE32(method));
            QCOMPARE(DecodeBytes(patched, TestKey), data);
            // Everything from offset 20 on must be identical for all methods, since the method
            // field in front of it is the only part that differs.
            QCOMPARE(EncodeBytes(data, TestKey, true, TEncryptionMethod(method & 0xFF)).mid(20),
                     encoded.mid(20));
        }
    }

    // Input without the full signature is handed back unchanged, so plain files can go through the
    // decoder too. A header with nothing behind it gives empty output and no error.
    void decodeSpecialForms_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("empty source") << QByteArray() << QByteArray();
        QTest::newRow("shorter than the signature") << QByteArray("BINARY") << QByteArray("BINARY");
        QTest::newRow("not an envelope") << QByteArray("<a/>") << QByteArray("<a/>");
        QTest::newRow("flags 0") << Header(0) + "data" << QByteArray("data");
        QTest::newRow("header only") << Header(3) + LE32(3) << QByteArray();
        // The four method bytes are consumed even though nothing is deciphered, so only "data"
        // comes out. 256 behaves like 0 because its low byte is 0.
        QTest::newRow("method 0 means not enciphered") << Header(2) + LE32(0) + "data" << QByteArray("data");
        QTest::newRow("method 256 means not enciphered") << Header(2) + LE32(256) + "data" << QByteArray("data");
    }
    void decodeSpecialForms()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        qint64 result = -1;
        QCOMPARE(DecodeBytes(input, TestKey, &result), expected);
        QCOMPARE(result, 0);
    }

    // Not even a header is written for an empty source. This fits the decoder, which turns empty
    // input into empty output.
    void encodeEmptySourceWritesNothing()
    {
        QCOMPARE(EncodeBytes(QByteArray(), TestKey, true, tetTwoFish), QByteArray());
        QCOMPARE(EncodeBytes(QByteArray(), TestKey, false, tetNone), QByteArray());
    }

    // Each row damages one part of an envelope. Flags above 3 are rejected, as in 4 or in 7, which
    // is 4 plus both known bits. So are method numbers beyond those defined, such as 5 and 255.
    void decodeErrors_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("message"); // the start of the message

        const QByteArray data = RandomBytes(1000, 11);
        const QByteArray both = EncodeBytes(data, TestKey, true, tetTwoFish);
        const QByteArray compressed = EncodeBytes(data, TestKey, true, tetNone);
        QByteArray damaged = compressed;
        // Offset 40 lies inside the zlib stream, which starts at 20, so the header and the stored
        // size stay intact and only the inflating can fail.
        damaged[40] = char(damaged[40] ^ 0x55);
        QByteArray oversized = compressed;
        // The size field of an envelope without a cipher is at offset 16. The data has 1000 bytes,
        // and a stored 1001 or 999 must both be refused; neither a short nor a cut result is
        // accepted.
        oversized.replace(16, 4, LE32(data.size() + 1));
        QByteArray undersized = compressed;
        undersized.replace(16, 4, LE32(data.size() - 1));

        QTest::newRow("flags 4") << Header(4) + "data" << TestKey
                                 << "Invalid response type: Newer Brazil DataSnap Server?";
        QTest::newRow("flags 7") << Header(7) + LE32(3) + "data" << TestKey
                                 << "Invalid response type: Newer Brazil DataSnap Server?";
        QTest::newRow("method 5") << Header(2) + LE32(5) + "data" << TestKey
                                  << "OK, who forgot to create the cipher?";
        QTest::newRow("method 255") << Header(3) + LE32(255) + "data" << TestKey
                                    << "OK, who forgot to create the cipher?";
        // The signature is complete but only one of the four flag bytes follows. That is an error,
        // unlike text shorter than the signature, which is passed through.
        QTest::newRow("flags cut short") << QByteArray("BINARYSTREAM\x01") << TestKey
                                         << "The envelope is damaged";
        // Changing the first key byte still deciphers to something, only not to a zlib stream, so
        // the error is raised by the inflating step.
        QTest::newRow("wrong key") << both << QByteArray(TestKey).replace(0, 2, "FF")
                                   << "The compressed data cannot be inflated";
        QTest::newRow("damaged zlib") << damaged << TestKey << "The compressed data cannot be inflated";
        QTest::newRow("size beyond the data") << oversized << TestKey << "The compressed data cannot be inflated";
        QTest::newRow("size below the data") << undersized << TestKey << "The compressed data cannot be inflated";
        QTest::newRow("key not hexadecimal") << both << QByteArray("00112233GG") << "The cipher key is not hexadecimal";
    }
    void decodeErrors()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, key);
        QFETCH(QString, message);
        // Only the start of the message is compared, so details may be added behind it. QFAIL
        // inside the block reports input that was accepted although it should not be.
        try {
            DecodeBytes(input, key);
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromStdString(error.what()).startsWith(message), error.what());
        }
    }

    // Method and key are checked before the first byte goes out, so a caller whose call fails is
    // not left with half an envelope.
    void encodeErrorsWriteNothing_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("method 5") << 5 << TestKey << "OK, who forgot to create the cipher?";
        QTest::newRow("method 200") << 200 << TestKey << "OK, who forgot to create the cipher?";
        QTest::newRow("key not hexadecimal") << int(tetTwoFish) << QByteArray("xyz")
                                             << "The cipher key is not hexadecimal";
    }
    void encodeErrorsWriteNothing()
    {
        QFETCH(int, method);
        QFETCH(QByteArray, key);
        QFETCH(QString, message);
        QBuffer source;
        source.setData("some data");
        source.open(QIODevice::ReadOnly);
        QBuffer dest;
        dest.open(QIODevice::WriteOnly);
        try {
            TEncryption::Encode(source, dest, key, true, TEncryptionMethod(method));
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromStdString(error.what()).startsWith(message), error.what());
        }
        // Writing the header before the cipher has been set up would leave 16 bytes or more here.
        QVERIFY(dest.data().isEmpty());
    }

    // An empty key is replaced by DefaultCipherKey in both directions. Envelopes made with either
    // can be read with the other and are equal byte for byte.
    void emptyKeyIsTheDefaultKey()
    {
        QCOMPARE(DefaultCipherKey.size(), 63);
        const QByteArray data = "default key";
        const QByteArray encoded = EncodeBytes(data, QByteArray(), true, tetTwoFish);
        QCOMPARE(DecodeBytes(encoded, DefaultCipherKey), data);
        QCOMPARE(encoded, EncodeBytes(data, DefaultCipherKey, true, tetTwoFish));
    }

    // 0 to 40 bytes covers the empty text, less than one block, exactly one and two blocks, and
    // every remainder in between. The large case has 62500 whole blocks and 3 bytes over.
    void cipherTextStealingRoundTrip_data()
    {
        QTest::addColumn<int>("length");
        for (int length = 0; length <= 40; ++length)
            QTest::addRow("%d bytes", length) << length;
        QTest::newRow("large") << 1000003;
    }
    void cipherTextStealingRoundTrip()
    {
        QFETCH(int, length);
        const TDECCipher cipher(TCipherClass::Twofish, TestKey);
        // The seed depends on the length, so each row gets its own data. Adding 1 keeps the seed
        // above zero for the empty text.
        const QByteArray plain = RandomBytes(length, quint32(length) + 1);
        const QByteArray enciphered = cipher.Encipher(plain);
        // The cipher adds no padding; enciphered text is always expected to be as long as the
        // plain text, even below one block.
        QCOMPARE(enciphered.size(), plain.size());
        // An empty text enciphers to itself, so only longer ones have to differ.
        if (length > 0)
            QVERIFY(enciphered != plain);
        QCOMPARE(cipher.Decipher(enciphered), plain);
    }

    // Pins the mode and the vector rule against Crypto++'s own Twofish, so a reader built
    // elsewhere can follow Ciphers.h.
    void cipherMatchesTheDocumentedMode_data()
    {
        QTest::addColumn<int>("length");
        // The lengths sit around the block limits, where the handling changes: 15, 16 and 17
        // around the first block, 31 to 33 around the second, 47 and 48 around the third.
        for (const int length : {1, 15, 16, 17, 31, 32, 33, 47, 48, 100})
            QTest::addRow("%d bytes", length) << length;
    }
    void cipherMatchesTheDocumentedMode()
    {
        QFETCH(int, length);
        // 63 digits: 31 key bytes, zero-padded to Twofish's 32.
        const QByteArray key = QByteArray::fromHex(TestKey.left(62)) + QByteArray(1, '\0');
        // The start vector is a block of zeros enciphered with the key. It depends on the key
        // alone, so it is not stored in the envelope, and equal data under equal keys gives equal
        // cipher text.
        const QByteArray vector = ReferenceBlock(key, QByteArray(16, '\0'));
        const QByteArray plain = RandomBytes(length, 99);
        QByteArray expected;
        // Three rules apply. Below 16 bytes the plain text is XORed with the enciphered vector, so
        // 15 bytes use the first 15 of its 16. Exactly 16 bytes make one ordinary CBC block.
        // Anything longer uses cipher-text stealing, also at whole multiples such as 32 and 48,
        // where the last two blocks are swapped as well.
        if (length < 16)
            expected = XorBytes(plain, ReferenceBlock(key, vector)).left(length);
        else if (length == 16)
            expected = ReferenceBlock(key, XorBytes(plain, vector));
        else
            expected = ReferenceCbcCts(key, vector, plain);
        QCOMPARE(TDECCipher(TCipherClass::Twofish, TestKey).Encipher(plain), expected);
    }

    // Which key texts amount to the same key: digits beyond 64 are ignored, an odd last digit is
    // dropped, upper and lower case are equal, and missing bytes are zero. The 62 and 64 digit
    // keys differ because the added 0 completes the leftover F to the byte F0, where the short key
    // has 00.
    void keyTexts_data()
    {
        QTest::addColumn<QByteArray>("keyA");
        QTest::addColumn<QByteArray>("keyB");
        QTest::addColumn<bool>("same");
        const QByteArray key64 = TestKey + "0";
        QTest::newRow("64 and 70 digits") << key64 << key64 + "ABCDEF" << true;
        QTest::newRow("odd last digit unused") << TestKey << TestKey.left(62) << true;
        QTest::newRow("lower and upper case") << TestKey.toLower() << TestKey << true;
        QTest::newRow("short keys are zero-padded") << TestKey.left(62) << TestKey.left(62) + "00" << true;
        QTest::newRow("62 and 64 digits") << TestKey.left(62) << key64 << false;
        QTest::newRow("different keys") << TestKey << QByteArray(TestKey).replace(0, 1, "F") << false;
    }
    void keyTexts()
    {
        QFETCH(QByteArray, keyA);
        QFETCH(QByteArray, keyB);
        QFETCH(bool, same);
        const QByteArray plain = RandomBytes(50, 5);
        // The key bytes are not visible from outside, so two keys count as the same when they
        // encipher one plain text alike.
        QCOMPARE(TDECCipher(TCipherClass::Twofish, keyA).Encipher(plain)
                     == TDECCipher(TCipherClass::Twofish, keyB).Encipher(plain),
                 same);
    }

    // QByteArray::fromHex skips characters that are not hexadecimal, so a blank or a "g" would
    // quietly yield another key. The cipher has to check the text itself and throw.
    void badHexKey()
    {
        QVERIFY_THROWS_EXCEPTION(ECipherKeyError, TDECCipher(TCipherClass::Twofish, "12 4"));
        QVERIFY_THROWS_EXCEPTION(ECipherKeyError, TDECCipher(TCipherClass::Twofish, TestKey + "g"));
    }

    // Follows one text through both events: "hello" is replaced by "HELLO" before it is encoded,
    // comes back as "HELLO" from the envelope, and gains its "!" after deciphering.
    void streamEventsReplaceStreams()
    {
        TEncryption encoder;
        encoder.EncryptionMethod = tetTwoFish;
        encoder.UseCompression = true;
        encoder.EncryptionSendKey = TestKey;
        encoder.OnBeforeEncryption = [](TEncryption &, QIODevice &Original,
                                        std::unique_ptr<QIODevice> &Processed) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(Original.readAll().toUpper());
            buffer->open(QIODevice::ReadOnly);
            // The replacement stream is handed over through the unique_ptr, opened and positioned
            // at its start. The handler keeps no claim on it.
            Processed = std::move(buffer);
        };
        QBuffer source;
        source.setData("hello");
        source.open(QIODevice::ReadOnly);
        QBuffer encoded;
        encoded.open(QIODevice::ReadWrite);
        encoder.EncodeStream(source, encoded);

        // The decoder is given the receiving key only; whether the data is compressed or
        // enciphered comes from the header of the envelope.
        TEncryption decoder;
        decoder.EncryptionRecvKey = TestKey;
        decoder.OnAfterDecryption = [](TEncryption &, QIODevice &Original,
                                       std::unique_ptr<QIODevice> &Processed) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(Original.readAll() + "!");
            buffer->open(QIODevice::ReadOnly);
            Processed = std::move(buffer);
        };
        // Encoding leaves the buffer positioned at its end, so without going back to the start
        // there would be nothing left to decode.
        encoded.seek(0);
        QBuffer decoded;
        decoded.open(QIODevice::ReadWrite);
        decoder.DecodeStream(encoded, decoded);
        QCOMPARE(decoded.data(), QByteArray("HELLO!"));

        // A copy carries the settings and the events.
        TEncryption copy = encoder;
        QCOMPARE(copy.EncryptionMethod, tetTwoFish);
        QVERIFY(copy.UseCompression);
        QCOMPARE(copy.EncryptionSendKey, TestKey);
        // Functions cannot be compared with each other, so the copy is only asked whether it has a
        // handler.
        QVERIFY(bool(copy.OnBeforeEncryption));
    }

    void decompressStream_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray text = "<OEM Company=\"Korvane Software\"/>";
        const QByteArray zlib = qCompress(text, 9).mid(4); // without Qt's size prefix
        QTest::newRow("zlib stream") << zlib << true << text;
        QTest::newRow("plain text") << text << false << QByteArray();
        // The last four bytes of a zlib stream are its checksum, so cutting six also removes the
        // end of the compressed data and the stream never finishes.
        QTest::newRow("cut short") << zlib.left(zlib.size() - 6) << false << QByteArray();
    }
    void decompressStream()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, ok);
        QFETCH(QByteArray, expected);
        QBuffer source;
        source.setData(input);
        source.open(QIODevice::ReadOnly);
        QBuffer dest;
        dest.open(QIODevice::WriteOnly);
        // Bad input is reported by returning false, not by an exception. What dest holds in that
        // case is left unchecked, so callers should not rely on it.
        QCOMPARE(DecompressStream(source, dest), ok);
        if (ok)
            QCOMPARE(dest.data(), expected);
    }
};

KRV_TEST_MAIN(TestEnvelope)
#include "tst_envelope.moc"
