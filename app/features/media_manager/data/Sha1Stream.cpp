/*
 * Computes SHA-1 step by step through one of two backends, chosen at build time by
 * EXAM_OPENSSL_SHA1 and kept inside the private State so the header stays the same. hexResult ends
 * the digest and resets the object, so one object can hash several inputs in turn. ofFile uses
 * this to hash a file in 1 MiB reads.
 */
#include "features/media_manager/data/Sha1Stream.h"

#include <QFile>

#ifdef EXAM_OPENSSL_SHA1
#include <openssl/evp.h>
#else
#include <QCryptographicHash>
#endif

namespace exam {

#ifdef EXAM_OPENSSL_SHA1
struct Sha1Stream::State
{
    State()
        : context(EVP_MD_CTX_new())
    {
    }
    ~State() { EVP_MD_CTX_free(context); }
    // Not copyable: a copy would free the same context twice.
    State(const State &) = delete;
    State &operator=(const State &) = delete;

    EVP_MD_CTX *context;
};

Sha1Stream::Sha1Stream()
    : _state(std::make_unique<State>())
{
    // The context must be set up for SHA-1 before the first update.
    reset();
}

void Sha1Stream::reset()
{
    EVP_DigestInit_ex(_state->context, EVP_sha1(), nullptr);
}

void Sha1Stream::addData(QByteArrayView data)
{
    EVP_DigestUpdate(_state->context, data.data(), std::size_t(data.size()));
}

QString Sha1Stream::hexResult()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    // EVP_MAX_MD_SIZE fits any digest; `length` receives how many bytes SHA-1 filled.
    unsigned int length = 0;
    EVP_DigestFinal_ex(_state->context, digest, &length);
    QString hex = QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char *>(digest), qsizetype(length)).toHex());
    // The final call leaves the context finished; reset makes it ready for new data.
    reset();
    return hex;
}
#else
struct Sha1Stream::State
{
    QCryptographicHash hash{QCryptographicHash::Sha1};
};

Sha1Stream::Sha1Stream()
    : _state(std::make_unique<State>())
{
}

void Sha1Stream::reset()
{
    _state->hash.reset();
}

void Sha1Stream::addData(QByteArrayView data)
{
    _state->hash.addData(data);
}

QString Sha1Stream::hexResult()
{
    QString hex = QString::fromLatin1(_state->hash.result().toHex());
    reset();
    return hex;
}
#endif

Sha1Stream::~Sha1Stream() = default;

QString Sha1Stream::ofFile(const QString &path)
{
    QFile file(path);
    // An empty string is the failure value.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    constexpr qint64 chunkBytes = qint64(1) << 20;
    Sha1Stream hash;
    // One buffer serves every read; only the first `read` bytes are hashed.
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunkBytes);
        // A read error partway through also gives an empty result, not a partial digest.
        if (read < 0)
            return {};
        if (read == 0)
            break;
        hash.addData(QByteArrayView(chunk.constData(), read));
    }
    return hash.hexResult();
}

} // namespace exam
