/*
 * Decodes blur hashes into images and serves them to QML. decode() reads the base-83 header for
 * the component counts and the scale, turns the average colour into linear light and each further
 * component into a signed value, then sums cosine bases for every pixel and converts back to sRGB.
 * source() hex-encodes a hash into an image id; the image provider reverses that and falls back to
 * the default hash when decoding fails.
 */
#include "shared/widgets/BlurHash.h"

#include <QUrl>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace exam {

namespace {

constexpr std::string_view alphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz#$%*+,-.:;=?@[]^_{|}~";

// -1 when a character is outside the alphabet.
int decode83(QStringView text)
{
    int value = 0;
    for (QChar c : text) {
        // Characters at 128 or above are rejected before narrowing to char, so a wide character
        // cannot alias an ASCII digit.
        const auto digit = c.unicode() < 128 ? alphabet.find(char(c.unicode())) : std::string_view::npos;
        if (digit == std::string_view::npos)
            return -1;
        // Digits are read most significant first: "11" gives 1 × 83 + 1 = 84.
        value = value * 83 + int(digit);
    }
    return value;
}

double sRgbToLinear(int value)
{
    const double v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int linearToSRgb(double value)
{
    const double v = std::clamp(value, 0.0, 1.0);
    const double encoded = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return int(std::lround(encoded * 255));
}

double signPow(double value, double exponent)
{
    // Squares the magnitude but keeps the sign: signPow(-0.5, 2) is -0.25.
    return std::copysign(std::pow(std::abs(value), exponent), value);
}

} // namespace

QImage BlurHash::decode(const QString &hash, int width, int height, double punch)
{
    if (hash.size() < 6 || width <= 0 || height <= 0)
        return {};
    const int sizeFlag = decode83(QStringView(hash).left(1));
    if (sizeFlag < 0)
        return {};
    // The flag packs both counts: flag 21 gives numY 21 / 9 + 1 = 3 and numX 21 % 9 + 1 = 4, so
    // the hash must be 4 + 2 × 12 = 28 characters long.
    const int numY = sizeFlag / 9 + 1;
    const int numX = sizeFlag % 9 + 1;
    if (hash.size() != 4 + 2 * numX * numY)
        return {};
    const int quantisedMax = decode83(QStringView(hash).mid(1, 1));
    if (quantisedMax < 0)
        return {};
    // The quantised maximum scales every further component: 82 gives 83 / 166 = 0.5.
    const double maxValue = (quantisedMax + 1) / 166.0;

    std::vector<std::array<double, 3>> colours(size_t(numX) * size_t(numY));
    const int dc = decode83(QStringView(hash).mid(2, 4));
    if (dc < 0)
        return {};
    // Four digits hold the average colour packed as 0xRRGGBB, read out by shifts and masks.
    colours[0] = {sRgbToLinear(dc >> 16), sRgbToLinear((dc >> 8) & 255), sRgbToLinear(dc & 255)};
    for (int i = 1; i < numX * numY; ++i) {
        const int ac = decode83(QStringView(hash).mid(4 + i * 2, 2));
        if (ac < 0)
            return {};
        const auto component = [&](int quantised) { return signPow((quantised - 9) / 9.0, 2.0) * maxValue * punch; };
        // Each two-digit value is three base-19 digits, red most significant; digit q maps to a
        // signed square of (q - 9) / 9, so 0 gives -maxValue × punch, 9 gives 0 and 18 gives
        // +maxValue × punch.
        colours[size_t(i)] = {component(ac / (19 * 19)), component((ac / 19) % 19), component(ac % 19)};
    }

    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0;
            for (int j = 0; j < numY; ++j) {
                // The vertical cosine depends only on the row and j, so it is computed once per j,
                // outside the loop over i.
                const double basisY = std::cos(std::numbers::pi * y * j / height);
                for (int i = 0; i < numX; ++i) {
                    const double basis = std::cos(std::numbers::pi * x * i / width) * basisY;
                    const auto &c = colours[size_t(j) * size_t(numX) + size_t(i)];
                    r += c[0] * basis;
                    g += c[1] * basis;
                    b += c[2] * basis;
                }
            }
            // Sums can fall outside 0..1; linearToSRgb clamps them before encoding.
            line[x] = qRgb(linearToSRgb(r), linearToSRgb(g), linearToSRgb(b));
        }
    }
    return image;
}

QString BlurHash::source(const QString &hash)
{
    // Hex encoding of the UTF-8 bytes leaves only hex digits in the id: "#" becomes "23".
    return QStringLiteral("image://%1/%2").arg(providerId, QString::fromLatin1(hash.toUtf8().toHex()));
}

bool BlurHash::isWebAddress(const QString &address)
{
    // StrictMode rejects addresses with characters that are not allowed; the scheme is compared
    // case-insensitively.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

BlurHashImageProvider::BlurHashImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage BlurHashImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    // The requested size is ignored: the image is always decodeSize square, and an id that does
    // not give a valid hash is answered with the decoded default hash.
    const QString hash = QString::fromUtf8(QByteArray::fromHex(id.toLatin1()));
    QImage image = BlurHash::decode(hash, BlurHash::decodeSize, BlurHash::decodeSize);
    if (image.isNull())
        image = BlurHash::decode(BlurHash::defaultHash, BlurHash::decodeSize, BlurHash::decodeSize);
    if (size)
        *size = image.size();
    return image;
}

} // namespace exam
