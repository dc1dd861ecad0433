/*
 * Seals and opens short texts with a key that lives in a file and is read again for each
 * operation, not cached. ProtectSecret gets the key from UserKey, which creates it when the file
 * is missing, then lets Encrypt seal the UTF-8 text and adds base64 and the marker.
 * UnprotectSecret takes the same steps backwards but does not create a key. The helpers report
 * failure as nullopt, and the key file is the only state shared between calls and processes.
 */
#include "core/uSecretProtection.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDir>
#include <QStandardPaths>

namespace {

// These sizes fix the layout of stored values: 32 bytes is the AES-256 key, and Decrypt cuts the
// nonce and tag off by length alone. Changing one makes existing values unreadable.
constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;

// Lets unique_ptr free the OpenSSL context on the early returns in Encrypt and Decrypt.
struct TCipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX *Context) const { EVP_CIPHER_CTX_free(Context); }
};
using TCipherContext = std::unique_ptr<EVP_CIPHER_CTX, TCipherContextDeleter>;

// Owns the descriptor and closes it on scope exit; a negative one stands for a failed open.
// Copying is disabled because two owners would close the same number twice.
class TFileDescriptor
{
public:
    explicit TFileDescriptor(int Fd) : FFd(Fd) {}
    ~TFileDescriptor() { if (FFd >= 0) ::close(FFd); }
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

QString KeyFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/korvane");
}

// The key in the file; Missing tells whether the file does not exist at all.
std::optional<QByteArray> ReadKey(const QByteArray &Path, bool *Missing = nullptr)
{
    // O_NOFOLLOW makes the open fail when the key file's name is a symbolic link. That is not
    // ENOENT, so UserKey does not take it for a missing key.
    TFileDescriptor fd(::open(Path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // errno has to be read here, before another call can change it.
    if (Missing)
        *Missing = fd.Get() < 0 && errno == ENOENT;
    if (fd.Get() < 0)
        return std::nullopt;
    // One byte more than a key, so that a file that is too long shows: 33 bytes or more give got =
    // 33, which is refused just like a short file.
    QByteArray key(KeySize + 1, '\0');
    qsizetype got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd.Get(), key.data() + got, size_t(key.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    if (got != KeySize)
        return std::nullopt;
    key.truncate(KeySize);
    return key;
}

// write may take only part of the data, so it is repeated from where it stopped. The fsync puts
// the key on disk before CreateKey gives the file its final name.
bool WriteAll(int Fd, const QByteArray &Bytes)
{
    qsizetype done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = ::write(Fd, Bytes.constData() + done, size_t(Bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(Fd) == 0;
}

// Makes the key file whole or not at all: the key is written to a private temporary file
// that is then linked to the final name, which fails when another process was first.
std::optional<QByteArray> CreateKey(const QByteArray &Path)
{
    const QString folder = KeyFolder();
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            return std::nullopt;
        ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    }
    QByteArray key(KeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), KeySize) != 1)
        return std::nullopt;
    // mkstemp replaces the X's in this buffer, which then holds the real name. The file sits
    // beside the final one because a hard link cannot cross file systems.
    QByteArray temporary = Path + ".XXXXXX";
    TFileDescriptor fd(::mkstemp(temporary.data())); // mode 0600
    if (fd.Get() < 0)
        return std::nullopt;
    const bool written = WriteAll(fd.Get(), key);
    // link fails when the name is taken, where a rename would replace another process's key and
    // make values sealed with it unreadable.
    const bool linked = written && ::link(temporary.constData(), Path.constData()) == 0;
    // Saved before unlink, which may overwrite errno.
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked)
        return key;
    // Another process won; its file was complete before it got this name, so its key can be used
    // at once.
    if (written && linkError == EEXIST)
        return ReadKey(Path);
    return std::nullopt;
}

std::optional<QByteArray> UserKey(bool CreateWhenMissing)
{
    const QByteArray path = QFile::encodeName(SecretKeyFileName());
    bool missing = false;
    if (auto key = ReadKey(path, &missing))
        return key;
    // Only a file that does not exist leads to a new key. One that is unreadable or has the wrong
    // size is left alone, since replacing it would give up the values sealed with it.
    if (!CreateWhenMissing || !missing)
        return std::nullopt;
    return CreateKey(path);
}

// The pointer leads into Data's own buffer and is valid only while Data lives unchanged.
const unsigned char *Bytes(const QByteArray &Data)
{
    return reinterpret_cast<const unsigned char *>(Data.constData());
}

std::optional<QByteArray> Encrypt(const QByteArray &Key, const QByteArray &Plain)
{
    // A fresh random nonce for each call: GCM loses its protection when a nonce repeats under one
    // key. It also makes equal texts give different results.
    QByteArray nonce(NonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), NonceSize) != 1)
        return std::nullopt;
    TCipherContext context(EVP_CIPHER_CTX_new());
    QByteArray cipher(Plain.size() + 16, '\0');
    QByteArray tag(TagSize, '\0');
    int length = 0, finalLength = 0;
    auto *out = reinterpret_cast<unsigned char *>(cipher.data());
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce set. The tag exists only after the final step.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, Bytes(Key), Bytes(nonce)) != 1
        || EVP_EncryptUpdate(context.get(), out, &length, Bytes(Plain), int(Plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), out + length, &finalLength) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) != 1)
        return std::nullopt;
    cipher.truncate(length + finalLength);
    return nonce + cipher + tag;
}

std::optional<QByteArray> Decrypt(const QByteArray &Key, const QByteArray &Sealed)
{
    // Below 28 bytes the nonce and tag would overlap. Exactly 28 is an empty cipher text.
    if (Sealed.size() < NonceSize + TagSize)
        return std::nullopt;
    const QByteArray nonce = Sealed.left(NonceSize);
    const QByteArray cipher = Sealed.mid(NonceSize, Sealed.size() - NonceSize - TagSize);
    QByteArray tag = Sealed.right(TagSize);
    TCipherContext context(EVP_CIPHER_CTX_new());
    QByteArray plain(cipher.size() + 16, '\0');
    int length = 0, finalLength = 0;
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    // The tag must be set before the final step, which checks it. Until that succeeds the
    // decrypted bytes are unverified, so a failure returns none of them.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, Bytes(Key), Bytes(nonce)) != 1
        || EVP_DecryptUpdate(context.get(), out, &length, Bytes(cipher), int(cipher.size())) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1
        || EVP_DecryptFinal_ex(context.get(), out + length, &finalLength) != 1)
        return std::nullopt;
    plain.truncate(length + finalLength);
    return plain;
}

} // namespace

QString SecretKeyFileName()
{
    return KeyFolder() + QStringLiteral("/secret.key");
}

// Looks at the prefix only; whether the value can be opened shows in UnprotectSecret.
bool IsProtectedSecret(const QString &Stored)
{
    return Stored.startsWith(QLatin1String(ProtectedSecretMarker));
}

std::optional<QString> ProtectSecret(const QString &Plain)
{
    // Returned before UserKey is called, so an empty secret does not create a key file.
    if (Plain.isEmpty())
        return QString();
    const auto key = UserKey(true);
    if (!key)
        return std::nullopt;
    const auto sealed = Encrypt(*key, Plain.toUtf8());
    if (!sealed)
        return std::nullopt;
    // Ten bytes of text become 12 + 10 + 16 = 38 sealed bytes, 52 base64 characters and, with the
    // marker, 60 in all.
    return QLatin1String(ProtectedSecretMarker) + QString::fromLatin1(sealed->toBase64());
}

QString UnprotectSecret(const QString &Stored)
{
    if (!IsProtectedSecret(Stored))
        return Stored;
    // Strict decoding rejects a damaged value here; the default mode would skip invalid
    // characters.
    const auto decoded = QByteArray::fromBase64Encoding(
        Stored.mid(int(qstrlen(ProtectedSecretMarker))).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    // No key is made here: a new one could not open a value sealed earlier.
    const auto key = UserKey(false);
    if (!key)
        return {};
    const auto plain = Decrypt(*key, *decoded);
    return plain ? QString::fromUtf8(*plain) : QString();
}
