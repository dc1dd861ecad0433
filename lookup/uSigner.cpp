/*
 * Computes an HMAC-SHA256 with OpenSSL and turns the digest into Base64 text with its plus and
 * equals signs percent-encoded.
 */
#include "lookup/uSigner.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

void Base64Encode(const QByteArray &Bytes, QString &Output)
{
    Output += QString::fromLatin1(Bytes.toBase64());
}

QString SignRequest(const QString &Text, const QString &Key, const QString &Method)
{
    if (Method != QLatin1String("SHA256"))
        return {};
    const EVP_MD *sha256 = EVP_sha256();
    if (!sha256)
        return {};
    const QByteArray key = Key.toUtf8();
    const QByteArray text = Text.toUtf8();
    // Sized for the longest digest OpenSSL supports; HMAC sets length to the bytes used, 32 here.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(sha256, key.constData(), int(key.size()), reinterpret_cast<const unsigned char *>(text.constData()),
              size_t(text.size()), digest, &length))
        return {};
    QString signature;
    Base64Encode(QByteArray(reinterpret_cast<const char *>(digest), int(length)), signature);
    // 32 bytes give 44 Base64 characters, the last one "=", so a signature ends in %3D.
    return signature.replace(QLatin1Char('+'), QLatin1String("%2B")).replace(QLatin1Char('='), QLatin1String("%3D"));
}
