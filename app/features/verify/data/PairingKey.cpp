/*
 * Loads the pairing signing key. The environment comes first, then the setting, and the key is
 * generated and stored only when both are empty. Every path ends in fromJwk, which checks the
 * type, the encoding and the length.
 */
#include "features/verify/data/PairingKey.h"

#include "features/verify/data/CompactJws.h"
#include "json/OrderedJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSettings>

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace exam {

Result<QByteArray> PairingKey::fromJwk(const QByteArray &jwkText)
{
    const QJsonDocument document = QJsonDocument::fromJson(jwkText);
    const QJsonObject jwk = document.object();
    // document.object() is empty for a non-object document, so the value checks are safe. The
    // isObject test still fails arrays and broken JSON explicitly.
    if (!document.isObject() || jwk.value(u"kty"_s).toString() != u"oct"_s || !jwk.value(u"k"_s).isString())
        return failure<QByteArray>(u"The pairing key is not a JSON Web Key of type \"oct\""_s);
    const QByteArray encoded = jwk.value(u"k"_s).toString().toLatin1();
    // Any character outside base64url fails the decoding instead of being skipped.
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::Base64UrlEncoding
                                                               | QByteArray::OmitTrailingEquals
                                                               | QByteArray::AbortOnBase64DecodingErrors);
    // The length must be exactly keyBytes: 63 or 65 decoded bytes fail.
    if (!decoded || decoded.decoded.size() != keyBytes)
        return failure<QByteArray>(u"The pairing key does not hold %1 bytes in base64url"_s.arg(keyBytes));
    return success(decoded.decoded);
}

QByteArray PairingKey::toJwk(const QByteArray &key)
{
    return json::OrderedJson::object({{u"kty"_s, "oct"}, {u"k"_s, QString::fromLatin1(CompactJws::base64Url(key))}})
        .toJson();
}

QByteArray PairingKey::generateJwk()
{
    // 64 bytes as 16 32-bit words from the system generator; keyBytes is a multiple of four, so
    // the copy fills the key exactly.
    std::array<quint32, keyBytes / sizeof(quint32)> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    QByteArray key(keyBytes, Qt::Uninitialized);
    std::memcpy(key.data(), words.data(), keyBytes);
    return toJwk(key);
}

Result<QByteArray> PairingKey::load()
{
    // A non-empty variable is used as it is and never written to the settings; if it is invalid,
    // load fails instead of falling back.
    const QByteArray fromEnvironment = qgetenv(environmentVariable);
    if (!fromEnvironment.isEmpty())
        return fromJwk(fromEnvironment);
    QSettings settings;
    QByteArray stored = settings.value(settingKey).toString().toUtf8();
    // Only an empty setting is replaced; an invalid stored key is kept and fails below.
    if (stored.isEmpty()) {
        stored = generateJwk();
        settings.setValue(settingKey, QString::fromUtf8(stored));
        // Synced at once, so a run that ends early still reuses the same key next time.
        settings.sync();
    }
    return fromJwk(stored);
}

} // namespace exam
