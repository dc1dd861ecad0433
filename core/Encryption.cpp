/*
 * Writes and reads the envelope, a signed header followed by a payload that may be compressed and
 * then enciphered. Encode builds the payload in that order and Decode undoes it in reverse, guided
 * by the header alone. EncodeStream and DecodeStream wrap these two with the object's keys and
 * settings and let an event handler swap in another stream before encoding or after decoding. The
 * free functions at the end decode with the default key and can inflate a further zlib stream
 * found inside the result.
 */
#include "core/Encryption.h"

#include "core/Ciphers.h"
#include "krv_cipher_key.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

#include <array>
#include <limits>
#include <optional>

const QByteArray DefaultCipherKey = QByteArrayLiteral(KRV_DEFAULT_CIPHER_KEY_TEXT);

namespace {

const QByteArray Signature = QByteArrayLiteral("BINARYSTREAM");
constexpr quint32 FlagCompressed = 1;
constexpr quint32 FlagEnciphered = 2;

// Every method number selects Twofish; methods 1 to 4 are the available ones.
constexpr std::array<std::optional<TCipherClass>, 8> CipherClasses = {
    std::nullopt,          TCipherClass::Twofish, TCipherClass::Twofish, TCipherClass::Twofish,
    TCipherClass::Twofish, std::nullopt,          std::nullopt,          std::nullopt};

// The range test must come first, since Method may be a number read from a header and indexes the
// table. An empty key selects the default one.
std::unique_ptr<TDECCipher> MakeCipher(quint32 Method, const QByteArray &Key)
{
    if (Method >= CipherClasses.size() || !CipherClasses[Method])
        throw EEncryptionError("OK, who forgot to create the cipher?");
    return std::make_unique<TDECCipher>(*CipherClasses[Method],
                                        Key.isEmpty() ? DefaultCipherKey : Key);
}

QByteArray LittleEndian32(quint32 Value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

quint32 ReadLittleEndian32(QIODevice &Source, const char *What)
{
    const QByteArray bytes = Source.read(4);
    if (bytes.size() != 4)
        throw EEncryptionError(std::string("The envelope is damaged: its ") + What
                               + " is cut short");
    return qFromLittleEndian<quint32>(bytes.constData());
}

void WriteAll(QIODevice &Dest, const QByteArray &Data)
{
    if (Dest.write(Data) != Data.size())
        throw std::runtime_error("Cannot write the data: "
                                 + Dest.errorString().toStdString());
}

QByteArray ReadToEnd(QIODevice &Source)
{
    return Source.read(Source.size() - Source.pos());
}

// Reads from the start wherever the stream stands; ReadToEnd above respects the current position
// instead.
QByteArray ReadWhole(QIODevice &Source)
{
    Source.seek(0);
    return Source.readAll();
}

QByteArray Deflate(const QByteArray &Data)
{
    // compressBound gives the worst case, so the buffer is large enough for data that does not
    // shrink. compress2 then replaces length with the size really used, and the rest is cut off.
    uLongf length = compressBound(Data.size());
    QByteArray out(qsizetype(length), '\0');
    const int result = compress2(reinterpret_cast<Bytef *>(out.data()), &length,
                                 reinterpret_cast<const Bytef *>(Data.constData()), Data.size(),
                                 Z_BEST_COMPRESSION);
    if (result != Z_OK)
        throw std::runtime_error(std::string("Cannot compress the data: ") + zError(result));
    out.truncate(qsizetype(length));
    return out;
}

struct TInflateResult
{
    QByteArray Data;
    bool StreamEnded = false;
    std::string Error;
};

// Inflates a zlib stream until it ends or Limit bytes are out; output grows only as the
// stream yields it, so a size field read with a wrong key costs no memory.
TInflateResult InflateZlib(QByteArrayView Input, qint64 Limit)
{
    TInflateResult result;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        result.Error = "zlib cannot be initialised";
        return result;
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Input.data()));
    stream.avail_in = uInt(Input.size());
    std::array<char, 64 * 1024> piece;
    // Limit also bounds a stream that would go on for long. The loop stops at the end of the
    // stream, at an error or once Limit bytes are held.
    while (result.Data.size() < Limit) {
        stream.next_out = reinterpret_cast<Bytef *>(piece.data());
        stream.avail_out = uInt(piece.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = qint64(piece.size()) - stream.avail_out;
        // A piece can hold more than is still wanted: with a limit of 101, a full piece of 65,536
        // bytes adds only 101.
        result.Data.append(piece.data(), qsizetype(std::min(produced, Limit - result.Data.size())));
        if (status == Z_STREAM_END) {
            result.StreamEnded = true;
            break;
        }
        // Input that stops early first yields what it can with Z_OK; the next call can make no
        // progress and reports this status.
        if (status == Z_BUF_ERROR) {
            result.Error = "the compressed data ends too early";
            break;
        }
        if (status != Z_OK) {
            result.Error = stream.msg ? stream.msg : zError(status);
            break;
        }
    }
    // Reached from every exit of the loop, so that zlib's own memory is released after errors too.
    inflateEnd(&stream);
    return result;
}

// Step 7 of decoding: the zlib stream that follows the size field, which must give exactly
// that many bytes and end with a good checksum, so damage never passes as data.
QByteArray InflateStatedSize(QIODevice &Target)
{
    const quint32 size = ReadLittleEndian32(Target, "size field");
    const QByteArray compressed = ReadToEnd(Target);
    // One byte more than stated is allowed for two reasons. A stream that is too long shows
    // itself, as a stated 100 then gives 101. A stream of the right length keeps the loop running
    // after byte 100, so that zlib reaches the end and compares the checksum. Bytes after the end
    // of the stream, such as zero filler, are not looked at.
    TInflateResult inflated = InflateZlib(compressed, qint64(size) + 1);
    std::string fault = inflated.Error;
    if (fault.empty() && inflated.Data.size() != qint64(size))
        fault = "the data does not have its stated size";
    if (!fault.empty())
        throw EDecompressionError(
            "The compressed data cannot be inflated (damaged data or a wrong key): " + fault);
    return std::move(inflated.Data);
}

void CopyWhole(QIODevice &Source, QIODevice &Dest)
{
    WriteAll(Dest, ReadWhole(Source));
}

// A read-write memory stream.
class TMemoryStream : public QBuffer
{
public:
    TMemoryStream() { open(QIODevice::ReadWrite); }
    explicit TMemoryStream(const QByteArray &Data)
    {
        // The data is set before opening because QBuffer ignores setData while it is open. The
        // stream then stands at its start.
        setData(Data);
        open(QIODevice::ReadWrite);
    }
};

} // namespace

void TEncryption::Encode(QIODevice &Source, QIODevice &Dest, const QByteArray &Key,
                         bool Compress, TEncryptionMethod Method)
{
    const qint64 sourceSize = Source.size();
    if (sourceSize == 0)
        return;
    // The size must also fit the 32-bit field that precedes compressed data.
    if (sourceSize > std::numeric_limits<qint32>::max())
        throw EEncryptionError("The data is too large for an envelope (2 GiB at most)");
    const bool encipher = Method != tetNone;
    if (!Compress && !encipher) {
        WriteAll(Dest, ReadToEnd(Source));
        return;
    }
    // Made before anything is written, so a bad method or key leaves Dest untouched.
    const std::unique_ptr<TDECCipher> cipher = encipher ? MakeCipher(Method, Key) : nullptr;

    QByteArray payload;
    if (Compress) {
        // A source of 1,000 bytes that deflates to 300 makes a block of 4 + 300 = 304 bytes; when
        // enciphered, 696 zeros bring it back to 1,000.
        payload = LittleEndian32(quint32(sourceSize)) + Deflate(ReadWhole(Source));
        // Enciphered, the block is never shorter than the source: zero filler follows.
        if (encipher && payload.size() < sourceSize)
            payload.append(qsizetype(sourceSize) - payload.size(), '\0');
    } else {
        payload = ReadToEnd(Source);
    }

    // The header stays readable, as decoding needs the flags and method before it can decipher.
    // Both options together give flags 3 and a header of 12 + 4 + 4 = 20 bytes.
    QByteArray header = Signature
                        + LittleEndian32((Compress ? FlagCompressed : 0)
                                         | (encipher ? FlagEnciphered : 0));
    if (encipher)
        header += LittleEndian32(Method);
    WriteAll(Dest, header);
    WriteAll(Dest, encipher ? cipher->Encipher(payload) : payload);
}

qint64 TEncryption::Decode(QIODevice &Source, QIODevice &Dest, const QByteArray &Key)
{
    // Peeking leaves the position alone, so data without the signature is passed on from its first
    // byte.
    if (Source.peek(Signature.size()) != Signature) {
        WriteAll(Dest, ReadToEnd(Source));
        return 0;
    }
    Source.skip(Signature.size());
    const quint32 flags = ReadLittleEndian32(Source, "flags");
    // Any bit other than the two known ones is refused, because the layout that follows could not
    // be told.
    if (flags & ~(FlagCompressed | FlagEnciphered))
        throw EEncryptionError("Invalid response type: Newer Brazil DataSnap Server?");
    const bool compressed = flags & FlagCompressed;
    // Only the low byte counts, so 0x0103 selects method 3. The field exists only with its flag;
    // reading it otherwise would swallow the first four payload bytes.
    const quint32 method = (flags & FlagEnciphered) ? ReadLittleEndian32(Source, "method") & 0xFF
                                                    : 0;
    // A header with nothing after it stands for empty data, even when its flags promise a size
    // field.
    if (Source.atEnd())
        return 0;

    if (method != tetNone) {
        const std::unique_ptr<TDECCipher> cipher = MakeCipher(method, Key);
        const QByteArray plain = cipher->Decipher(ReadToEnd(Source));
        if (!compressed) {
            WriteAll(Dest, plain);
            return 0;
        }
        // The size field and the zlib stream lie inside the deciphered bytes, so they are read
        // from a stream over those.
        TMemoryStream target(plain);
        WriteAll(Dest, InflateStatedSize(target));
    } else if (compressed) {
        WriteAll(Dest, InflateStatedSize(Source));
    } else {
        WriteAll(Dest, ReadToEnd(Source));
        return 0;
    }
    // Only the compressed paths get here; they leave Dest at its start, while the others leave it
    // after the written data.
    Dest.seek(0);
    return Dest.size() - Source.size();
}

void TEncryption::EncodeStream(QIODevice &Source, QIODevice &Dest)
{
    std::unique_ptr<QIODevice> processed;
    DoBeforeEncryption(Source, processed);
    QIODevice &input = processed ? *processed : Source;
    // A handler may have read from the stream or just filled its own, so encoding starts from the
    // beginning again.
    input.seek(0);
    Encode(input, Dest, EncryptionSendKey, UseCompression, EncryptionMethod);
}

void TEncryption::DecodeStream(QIODevice &Source, QIODevice &Dest)
{
    // Decoding goes to memory first: the handler gets the complete data, and Dest receives nothing
    // if decoding throws.
    TMemoryStream decoded;
    Decode(Source, decoded, EncryptionRecvKey);
    std::unique_ptr<QIODevice> processed;
    DoAfterDecryption(decoded, processed);
    CopyWhole(processed ? *processed : decoded, Dest);
}

void TEncryption::DoBeforeEncryption(QIODevice &OriginalStream,
                                     std::unique_ptr<QIODevice> &ProcessedStream)
{
    // With no handler set, ProcessedStream stays empty and the caller goes on with the original
    // stream.
    if (OnBeforeEncryption)
        OnBeforeEncryption(*this, OriginalStream, ProcessedStream);
}

void TEncryption::DoAfterDecryption(QIODevice &OriginalStream,
                                    std::unique_ptr<QIODevice> &ProcessedStream)
{
    if (OnAfterDecryption)
        OnAfterDecryption(*this, OriginalStream, ProcessedStream);
}

void DecryptStream(QIODevice &Source, QIODevice &Dest)
{
    TEncryption encryption;
    encryption.EncryptionMethod = tetTwoFish;
    encryption.DecodeStream(Source, Dest);
}

bool DecompressStream(QIODevice &Source, QIODevice &Dest)
{
    // No size is stated here, so the output is unlimited and only the end of the stream marks
    // success.
    const TInflateResult inflated = InflateZlib(ReadWhole(Source),
                                            std::numeric_limits<qint64>::max());
    if (Dest.write(inflated.Data) != inflated.Data.size())
        return false;
    return inflated.StreamEnded;
}

void DecodeFileStream(QIODevice &Source, QIODevice &Dest, bool Inflate)
{
    TMemoryStream decoded;
    DecryptStream(Source, decoded);
    TMemoryStream inflated;
    // When inflating fails, the partial result is dropped and the decoded data goes out unchanged.
    // CopyWhole rewinds whichever stream is chosen, as both stand at their end after writing.
    CopyWhole(Inflate && DecompressStream(decoded, inflated) ? inflated : decoded, Dest);
}
