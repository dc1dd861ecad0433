#pragma once
// The "BINARYSTREAM" envelope of reg.enc: a small header, then the data, optionally
// compressed with zlib (level 9) and enciphered (Twofish, see Ciphers.h).
//
//   offset 0   12 bytes  "BINARYSTREAM"
//   offset 12  4 bytes   flags, little-endian: bit 0 compressed, bit 1 enciphered
//   offset 16  4 bytes   only when enciphered: the method (TEncryptionMethod), little-endian
//   then the payload. A compressed payload is the 32-bit source size, then a zlib stream;
//   compressed and enciphered, that block is zero-filled up to the source size first.
// Data that does not start with "BINARYSTREAM" is read as plain data.

#include <QByteArray>

#include <functional>
#include <memory>
#include <stdexcept>

class QIODevice;

enum TEncryptionMethod : quint8 {
    tetNone = 0,
    tetDES = 1,
    tetBlowfish = 2,
    tetTwoFish = 3,
    tetRijndael = 4
};

// A header this reader does not know, or a cipher method without a cipher.
class EEncryptionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A compressed payload that does not inflate (damaged data or a wrong key).
class EDecompressionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The key (hexadecimal text) used whenever a key argument is empty; set by the build
// (CMake cache variable KRV_DEFAULT_CIPHER_KEY), never written in the sources.
extern const QByteArray DefaultCipherKey;

class TEncryption;

// A handler may put a stream of its own making into ProcessedStream; it then takes the
// place of OriginalStream and is freed after use.
using TEncryptionEvent = std::function<void(TEncryption &Sender, QIODevice &OriginalStream,
                                            std::unique_ptr<QIODevice> &ProcessedStream)>;

// Copying a TEncryption copies its settings and both events.
class TEncryption
{
public:
    TEncryptionMethod EncryptionMethod = tetNone;
    QByteArray EncryptionSendKey; // hexadecimal key for encoding; empty: DefaultCipherKey
    QByteArray EncryptionRecvKey; // hexadecimal key for decoding; empty: DefaultCipherKey
    bool UseCompression = false;
    TEncryptionEvent OnBeforeEncryption;
    TEncryptionEvent OnAfterDecryption;

    virtual ~TEncryption() = default;

    // Writes Source to Dest as an envelope; an empty Source writes nothing, and without
    // compression and cipher the data goes out without a header. Throws EEncryptionError
    // for a method without a cipher and ECipherKeyError for a key that is not hexadecimal;
    // nothing is written then.
    static void Encode(QIODevice &Source, QIODevice &Dest, const QByteArray &Key, bool Compress,
                       TEncryptionMethod Method);
    // Reads an envelope or plain data from Source's current position and appends the data
    // to Dest. Returns Dest's size minus Source's size when the payload was compressed,
    // else 0. Throws EEncryptionError, ECipherKeyError or EDecompressionError.
    static qint64 Decode(QIODevice &Source, QIODevice &Dest, const QByteArray &Key);

    virtual void EncodeStream(QIODevice &Source, QIODevice &Dest);
    virtual void DecodeStream(QIODevice &Source, QIODevice &Dest);

protected:
    virtual void DoBeforeEncryption(QIODevice &OriginalStream,
                                    std::unique_ptr<QIODevice> &ProcessedStream);
    virtual void DoAfterDecryption(QIODevice &OriginalStream,
                                   std::unique_ptr<QIODevice> &ProcessedStream);
};

// Decodes Source into Dest with the Twofish method and the default key.
void DecryptStream(QIODevice &Source, QIODevice &Dest);
// Inflates the zlib stream of Source (from its start) into Dest. False when Source is not
// a complete zlib stream; Dest may then hold part of a result, which the caller discards.
bool DecompressStream(QIODevice &Source, QIODevice &Dest);
// DecryptStream, then, when Inflate, DecompressStream when the result is a zlib stream.
void DecodeFileStream(QIODevice &Source, QIODevice &Dest, bool Inflate);
