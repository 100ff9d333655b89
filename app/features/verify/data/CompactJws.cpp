/*
 * Builds compact HS256 JSON Web Signatures with Qt's HMAC and base64url encoding.
 */
#include "features/verify/data/CompactJws.h"

#include <QMessageAuthenticationCode>

namespace exam {

QByteArray CompactJws::base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray CompactJws::signHs256(const QByteArray &payload, const QByteArray &key)
{
    // The header is a fixed literal, so every token carries the same first segment; the signature
    // covers the encoded header, ".", and the encoded payload.
    const QByteArray signingInput = base64Url(QByteArrayLiteral(R"({"alg":"HS256"})")) + '.' + base64Url(payload);
    const QByteArray signature = QMessageAuthenticationCode::hash(signingInput, key, QCryptographicHash::Sha256);
    return signingInput + '.' + base64Url(signature);
}

} // namespace exam
