/*
 * Enciphers and deciphers whole messages in memory with a block cipher chained by cipher-text
 * stealing. The constructor turns the hexadecimal key text into key bytes, sets up one cipher
 * object per direction and derives the starting vector with the encryptor. Encrypt and Decrypt
 * read the rest of the source and pass it to Encipher and Decipher, which choose a path by length
 * and leave the object unchanged, so one object can serve several messages.
 */
#include "core/Ciphers.h"

#include <QIODevice>

#include <cryptopp/twofish.h>

#include <algorithm>
#include <string>

namespace {

constexpr int BlockSize = CryptoPP::Twofish::BLOCKSIZE;
constexpr int MaxKeyBytes = CryptoPP::Twofish::MAX_KEYLENGTH;

int HexDigitValue(char Digit)
{
    if (Digit >= '0' && Digit <= '9')
        return Digit - '0';
    if (Digit >= 'a' && Digit <= 'f')
        return Digit - 'a' + 10;
    if (Digit >= 'A' && Digit <= 'F')
        return Digit - 'A' + 10;
    return -1;
}

// Two digits per byte, an odd last digit unused, at most 32 bytes; the key itself never
// goes into the message.
QByteArray KeyBytesFromHex(const QByteArray &Key)
{
    // The whole text is checked before a byte is made, including digits that are not used later;
    // the position in the message counts from 1.
    for (qsizetype i = 0; i < Key.size(); ++i)
        if (HexDigitValue(Key[i]) < 0)
            throw ECipherKeyError("The cipher key is not hexadecimal text (character "
                                  + std::to_string(i + 1) + " of "
                                  + std::to_string(Key.size()) + ")");
    QByteArray bytes;
    // "abc" gives 3 / 2 = 1 byte, 0xAB; 70 digits would give 35 bytes and are cut to 32.
    const qsizetype count = std::min<qsizetype>(Key.size() / 2, MaxKeyBytes);
    for (qsizetype i = 0; i < count; ++i)
        bytes.append(char(HexDigitValue(Key[2 * i]) << 4 | HexDigitValue(Key[2 * i + 1])));
    return bytes;
}

// Twofish defines keys of other lengths as zero-padded to the next of 128, 192, 256 bits.
QByteArray PaddedTwofishKey(QByteArray Bytes)
{
    // Rounds up to a multiple of 8, with 16 as the least: 5 bytes give 8 and so 16, 17 bytes give
    // 24, 25 bytes give 32.
    const qsizetype length = std::max<qsizetype>(CryptoPP::Twofish::MIN_KEYLENGTH,
                                                 (Bytes.size() + 7) / 8 * 8);
    Bytes.append(length - Bytes.size(), '\0');
    return Bytes;
}

const CryptoPP::byte *Bytes(const QByteArray &Data, qsizetype Offset = 0)
{
    return reinterpret_cast<const CryptoPP::byte *>(Data.constData() + Offset);
}

// Calling data() detaches a shared array first, so writing through this pointer does not change
// other copies.
CryptoPP::byte *Bytes(QByteArray &Data, qsizetype Offset = 0)
{
    return reinterpret_cast<CryptoPP::byte *>(Data.data() + Offset);
}

QByteArray ProcessBlock(const CryptoPP::BlockCipher &Cipher, const QByteArray &Block)
{
    QByteArray out(BlockSize, '\0');
    Cipher.ProcessBlock(Bytes(Block), Bytes(out));
    return out;
}

// Both arrays must hold at least Length bytes; what lies beyond is ignored, which is how a partial
// block uses only the start of a full one.
QByteArray Xor(const QByteArray &A, const QByteArray &B, qsizetype Length)
{
    QByteArray out(Length, '\0');
    for (qsizetype i = 0; i < Length; ++i)
        out[i] = char(A[i] ^ B[i]);
    return out;
}

QByteArray ZeroPadded(QByteArray Data)
{
    Data.append(BlockSize - Data.size(), '\0');
    return Data;
}

// Length of the final (possibly partial) block: 1..16.
qsizetype FinalBlockLength(qsizetype Length)
{
    // Subtracting 1 first keeps a full last block whole: 40 gives 40 - 32 = 8, 32 gives 32 - 16 =
    // 16. Callers handle length 0 before.
    return Length - (Length - 1) / BlockSize * BlockSize;
}

QByteArray ReadToEnd(QIODevice &Source)
{
    return Source.read(Source.size() - Source.pos());
}

void WriteAll(QIODevice &Dest, const QByteArray &Data)
{
    if (Dest.write(Data) != Data.size())
        throw std::runtime_error("Cannot write the cipher output: "
                                 + Dest.errorString().toStdString());
}

} // namespace

TDECCipher::TDECCipher(TCipherClass CipherClass, const QByteArray &Key)
{
    switch (CipherClass) {
    case TCipherClass::Twofish: {
        const QByteArray key = PaddedTwofishKey(KeyBytesFromHex(Key));
        FEncryptor = std::make_unique<CryptoPP::Twofish::Encryption>(Bytes(key), key.size());
        FDecryptor = std::make_unique<CryptoPP::Twofish::Decryption>(Bytes(key), key.size());
        break;
    }
    }
    FVector = ProcessBlock(*FEncryptor, QByteArray(BlockSize, '\0'));
}

// Defined here because deleting the ciphers needs the complete BlockCipher type, which the header
// only declares.
TDECCipher::~TDECCipher() = default;

void TDECCipher::Encrypt(QIODevice &Source, QIODevice &Dest)
{
    WriteAll(Dest, Encipher(ReadToEnd(Source)));
}

void TDECCipher::Decrypt(QIODevice &Source, QIODevice &Dest)
{
    WriteAll(Dest, Decipher(ReadToEnd(Source)));
}

QByteArray TDECCipher::Encipher(const QByteArray &Plain) const
{
    const qsizetype length = Plain.size();
    if (length == 0)
        return {};
    if (length < BlockSize)
        return Xor(Plain, ProcessBlock(*FEncryptor, FVector), length);

    QByteArray out;
    out.reserve(length);
    QByteArray previous = FVector;
    // For 40 bytes the final length is 8 and two full blocks are chained before it; for 32 bytes
    // it is 16 with one full block.
    const qsizetype finalLength = FinalBlockLength(length);
    const qsizetype fullBlocks = (length - finalLength) / BlockSize;
    for (qsizetype i = 0; i < fullBlocks; ++i) {
        previous = ProcessBlock(*FEncryptor, Xor(Plain.mid(i * BlockSize, BlockSize), previous,
                                                 BlockSize));
        out.append(previous);
    }
    const QByteArray last = ProcessBlock(
        *FEncryptor, Xor(ZeroPadded(Plain.right(finalLength)), previous, BlockSize));
    if (fullBlocks == 0)
        return last;
    // Steal: the final cipher block goes first, the penultimate one is cut to finalLength.
    out.chop(BlockSize);
    // With 40 bytes: block 1, the final block, then 8 bytes of block 2, so 16 + 16 + 8 = 40.
    out.append(last);
    out.append(previous.left(finalLength));
    return out;
}

QByteArray TDECCipher::Decipher(const QByteArray &Cipher) const
{
    const qsizetype length = Cipher.size();
    if (length == 0)
        return {};
    // The encryptor is right here too: xor with the same enciphered vector undoes itself.
    if (length < BlockSize)
        return Xor(Cipher, ProcessBlock(*FEncryptor, FVector), length);

    QByteArray out;
    out.reserve(length);
    QByteArray previous = FVector;
    const qsizetype finalLength = FinalBlockLength(length);
    if (length == BlockSize)
        return Xor(ProcessBlock(*FDecryptor, Cipher), previous, BlockSize);

    // The last two cipher blocks are swapped and need their own steps, so they are left out: 40
    // bytes give 32 / 16 - 1 = 1. A single block would give -1 and has returned above.
    const qsizetype chainedBlocks = (length - finalLength) / BlockSize - 1;
    for (qsizetype i = 0; i < chainedBlocks; ++i) {
        const QByteArray block = Cipher.mid(i * BlockSize, BlockSize);
        out.append(Xor(ProcessBlock(*FDecryptor, block), previous, BlockSize));
        previous = block;
    }
    const QByteArray lastCipher = Cipher.mid(chainedBlocks * BlockSize, BlockSize);
    const QByteArray stolen = Cipher.right(finalLength);
    const QByteArray padded = ProcessBlock(*FDecryptor, lastCipher);
    // The zero padding of the last plain block gives back the stolen tail of its
    // predecessor's cipher block.
    const QByteArray penultimateCipher = stolen + padded.mid(finalLength);
    // Here previous is still the cipher block before the swapped pair, or the vector when there is
    // none, as in enciphering.
    out.append(Xor(ProcessBlock(*FDecryptor, penultimateCipher), previous, BlockSize));
    out.append(Xor(padded, stolen, finalLength));
    return out;
}
