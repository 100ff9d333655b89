#pragma once

#include "core/either/Either.h"

#include <QByteArray>
#include <QString>

namespace exam {

// The key that signs the pairing QR token; the phone holds the same one.
// It is a JSON Web Key of type "oct" whose "k" holds 64 bytes, read from the
// environment variable (which wins, so that a run script or a test can give
// both sides the same key) or from the setting. With neither, a fresh random
// key is made once and kept in the setting: no key is built into the
// program. The key is never logged; failure texts do not quote it.
class PairingKey
{
public:
    static inline const char *environmentVariable = "EXAM_PAIRING_KEY";
    static inline const QString settingKey = QStringLiteral("pairing/key");
    static constexpr int keyBytes = 64;

    // The raw key bytes, or why there is none.
    static Result<QByteArray> load();

    // The key's bytes from its JSON Web Key text.
    static Result<QByteArray> fromJwk(const QByteArray &jwkText);
    // A JSON Web Key text ({"kty":"oct","k":...}) for the bytes.
    static QByteArray toJwk(const QByteArray &key);
    // A new random key as a JSON Web Key text.
    static QByteArray generateJwk();
};

} // namespace exam
