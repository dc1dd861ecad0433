#pragma once
// Keyed signatures of request texts for the services that ask for one.

#include <QByteArray>
#include <QString>

// Appends the standard Base64 text (RFC 4648, "+" and "/", padded, no line breaks) of Bytes.
void Base64Encode(const QByteArray &Bytes, QString &Output);

// HMAC-SHA256 of the UTF-8 bytes of Text keyed with the UTF-8 bytes of Key, Base64-encoded
// with "+" written as "%2B" and "=" as "%3D". Empty when Method is not exactly "SHA256" or
// the digest cannot be computed.
QString SignRequest(const QString &Text, const QString &Key, const QString &Method);
