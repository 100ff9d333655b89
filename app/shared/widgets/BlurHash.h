#pragma once

#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QString>

namespace exam {

// Decodes blur hashes, the short texts that stand for a blurred picture while
// the real one loads. Screens reach the decoder through the image provider
// "blurhash"; the hash travels hex-encoded in the image id, since its
// alphabet holds "?", "%" and "#", which a URL would take apart.
class BlurHash : public QObject
{
    Q_OBJECT
public:
    static inline const QString defaultHash = QStringLiteral("LKO2?U%2Tw=w]~RBVZRi};RPxuwH");
    static inline const QString providerId = QStringLiteral("blurhash");
    static constexpr int decodeSize = 32;

    using QObject::QObject;

    // A null image when the hash is not a valid blur hash.
    static QImage decode(const QString &hash, int width, int height, double punch = 1.0);

    // The image source that shows the hash's picture.
    Q_INVOKABLE static QString source(const QString &hash);
    // Only web addresses are loaded as network images.
    Q_INVOKABLE static bool isWebAddress(const QString &address);
    Q_INVOKABLE static QString defaultBlurHash() { return defaultHash; }
};

class BlurHashImageProvider : public QQuickImageProvider
{
public:
    BlurHashImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace exam
