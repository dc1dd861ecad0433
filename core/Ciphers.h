#pragma once
// Block-cipher wrapper behind the BINARYSTREAM envelope (reg.enc).
//
// Twofish (Crypto++) is used as a raw block cipher; the chaining mode is our own
// cipher-text stealing, so the cipher text is always exactly as long as the plain text:
//   - the vector is not stored: it is derived from the key as E_K(0^16), the key-encrypted
//     zero block (same key, same vector, on both sides);
//   - 0 bytes: nothing;
//   - 1..15 bytes (no block to steal from): C = P xor E_K(IV), truncated to the length;
//   - 16 bytes: one CBC block, C = E_K(P xor IV);
//   - more than 16 bytes: CBC with cipher-text stealing in the "CS3" form (NIST SP 800-38A
//     addendum): the last block is zero-padded, and the last two cipher blocks are always
//     swapped, the penultimate one truncated to the length of the final plain block.
// With a fixed vector the same plain text and key give the same cipher text; the envelope
// only keeps the configuration out of plain sight, it does not authenticate it.
//
// The key is hexadecimal text, two digits per byte; length / 2 bytes (rounded down, at most
// 32) are used as they are. As Twofish prescribes for other key lengths, the key bytes are
// zero-padded to the next of 16, 24 or 32 bytes.

#include <QByteArray>

#include <memory>
#include <stdexcept>

class QIODevice;

namespace CryptoPP {
class BlockCipher;
}

// A key text that is not hexadecimal.
class ECipherKeyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The block ciphers we can make; every envelope method maps to one of these.
enum class TCipherClass { Twofish };

class TBaseCipher
{
public:
    virtual ~TBaseCipher() = default;
    // Enciphers Source from its current position to its end, appending to Dest.
    virtual void Encrypt(QIODevice &Source, QIODevice &Dest) = 0;
    // Deciphers Source from its current position to its end, appending to Dest.
    virtual void Decrypt(QIODevice &Source, QIODevice &Dest) = 0;
};

class TDECCipher : public TBaseCipher
{
public:
    // Throws ECipherKeyError when Key is not hexadecimal text.
    TDECCipher(TCipherClass CipherClass, const QByteArray &Key);
    ~TDECCipher() override;

    void Encrypt(QIODevice &Source, QIODevice &Dest) override;
    void Decrypt(QIODevice &Source, QIODevice &Dest) override;

    QByteArray Encipher(const QByteArray &Plain) const;
    QByteArray Decipher(const QByteArray &Cipher) const;

private:
    std::unique_ptr<CryptoPP::BlockCipher> FEncryptor;
    std::unique_ptr<CryptoPP::BlockCipher> FDecryptor;
    QByteArray FVector;
};
