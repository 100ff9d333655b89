#pragma once

#include <QByteArray>

namespace exam {

// A JSON Web Signature in compact serialization, signed with HMAC-SHA-256:
// the header {"alg":"HS256"} and the payload, each base64url-encoded without
// padding, and the signature over both, joined by ".".
class CompactJws
{
public:
    static QByteArray signHs256(const QByteArray &payload, const QByteArray &key);
    static QByteArray base64Url(const QByteArray &bytes);
};

} // namespace exam
