/*
 * Turns a region of a 4:2:0 YUV frame into an RGB32 image of a given size in one pass. It maps the
 * frame and locates its planes. For every output column and row it precomputes the source samples
 * and blend weights, then blends luma bilinearly and takes the nearest chroma sample through a
 * fixed-point matrix. Frames in other layouts, or that fail to map, go through toImage and are
 * cropped and scaled.
 */
#include "util/video/VideoFrameImage.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace exam {

namespace {

// YUV to RGB in 16.16 fixed point: R = y·(Y − yOffset) + rv·(V − 128), and so
// on for G and B.
struct Matrix
{
    int y;
    int yOffset;
    int rv;
    int gu;
    int gv;
    int bu;
};

// A frame that names no colour space or range is taken as BT.601 in video
// range, what VP8 and most cameras send.
Matrix matrixOf(const QVideoFrameFormat &format)
{
    // Any colour space other than BT.709 uses the BT.601 coefficients.
    const bool bt709 = format.colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
    if (format.colorRange() == QVideoFrameFormat::ColorRange_Full)
        return bt709 ? Matrix{65536, 0, 103206, 12275, 30677, 121609} : Matrix{65536, 0, 91881, 22554, 46802, 116130};
    // Video range subtracts 16 from luma and uses a y factor above 65536 to stretch the narrower
    // range.
    return bt709 ? Matrix{76309, 16, 117489, 13975, 34925, 138438} : Matrix{76309, 16, 104597, 25675, 53279, 132201};
}

// Where a mapped frame's samples are: chroma at half the size both ways,
// U and V in planes of their own (step 1) or interleaved (step 2).
struct Planes
{
    const uchar *y = nullptr;
    int yStride = 0;
    const uchar *u = nullptr;
    const uchar *v = nullptr;
    int chromaStride = 0;
    int chromaStep = 1;
};

std::optional<Planes> planesOf(QVideoFrame &mapped)
{
    // Both chroma rows use plane 1's stride, so for the planar formats planes 1 and 2 are taken to
    // share one stride.
    Planes p{mapped.bits(0), mapped.bytesPerLine(0), nullptr, nullptr, mapped.bytesPerLine(1), 1};
    switch (mapped.pixelFormat()) {
    case QVideoFrameFormat::Format_YUV420P:
        p.u = mapped.bits(1);
        p.v = mapped.bits(2);
        break;
    case QVideoFrameFormat::Format_YV12:
        p.v = mapped.bits(1);
        p.u = mapped.bits(2);
        break;
    case QVideoFrameFormat::Format_NV12:
        p.u = mapped.bits(1);
        // In NV12, U and V alternate in plane 1, so V is the byte after U, and one chroma pair is
        // two bytes from the next.
        p.v = p.u + 1;
        p.chromaStep = 2;
        break;
    case QVideoFrameFormat::Format_NV21:
        p.v = mapped.bits(1);
        p.u = p.v + 1;
        p.chromaStep = 2;
        break;
    default:
        return std::nullopt;
    }
    // A plane the mapping left null makes convert fall back to toImage.
    if (!p.y || !p.u || !p.v)
        return std::nullopt;
    return p;
}

// For each output column (or row): the source sample before it and the one
// after it, the weight of the one after (0–256), and the nearest chroma
// sample.
struct Steps
{
    QList<int> at;
    QList<int> next;
    QList<int> weight;
    QList<int> chroma;
};

Steps stepsOf(qreal sourceStart, qreal sourceLength, int outputLength, int frameLength)
{
    Steps steps;
    steps.at.resize(outputLength);
    steps.next.resize(outputLength);
    steps.weight.resize(outputLength);
    steps.chroma.resize(outputLength);
    const qreal scale = sourceLength / outputLength;
    // An odd length rounds up: a 5-pixel line has 3 chroma samples, indices 0 to 2.
    const int lastChroma = (frameLength + 1) / 2 - 1;
    for (int i = 0; i < outputLength; ++i) {
        // Pixel centres map onto pixel centres.
        const qreal position = std::clamp(sourceStart + (i + 0.5) * scale - 0.5, 0.0, qreal(frameLength - 1));
        // next stays on the last sample at the far edge, so neither index passes the plane.
        const int before = std::min(int(position), frameLength - 1);
        steps.at[i] = before;
        steps.next[i] = std::min(before + 1, frameLength - 1);
        // Position 0.5 gives weight 128, an even blend of the two samples.
        steps.weight[i] = int(std::lround((position - before) * 256));
        // The rounded luma position is halved, then capped at lastChroma: position 3.6 rounds to
        // 4, giving chroma 2.
        steps.chroma[i] = std::min(int(std::lround(position)) / 2, lastChroma);
    }
    return steps;
}

int clamped(int value)
{
    // Drops the 16 fraction bits and clamps the result to a byte.
    return std::clamp(value >> 16, 0, 255);
}

void convertRow(const Planes &p, const Matrix &m, const Steps &columns, int row, int nextRow, int rowWeight,
                int chromaRow, QRgb *out)
{
    const uchar *top = p.y + qsizetype(row) * p.yStride;
    const uchar *bottom = p.y + qsizetype(nextRow) * p.yStride;
    const uchar *uRow = p.u + qsizetype(chromaRow) * p.chromaStride;
    const uchar *vRow = p.v + qsizetype(chromaRow) * p.chromaStride;
    const int *at = columns.at.constData();
    const int *next = columns.next.constData();
    const int *weight = columns.weight.constData();
    const int *chroma = columns.chroma.constData();
    const int step = p.chromaStep;
    const qsizetype width = columns.at.size();
    for (qsizetype x = 0; x < width; ++x) {
        const int w = weight[x];
        const int upper = top[at[x]] * (256 - w) + top[next[x]] * w;
        const int lower = bottom[at[x]] * (256 - w) + bottom[next[x]] * w;
        // Upper and lower each hold luma times 256, so blending them by rowWeight gives luma times
        // 65536. The added half then rounds the 16-bit shift.
        const int luma = (upper * (256 - rowWeight) + lower * rowWeight + (1 << 15)) >> 16;
        const int c = chroma[x] * step;
        const int u = uRow[c] - 128;
        const int v = vRow[c] - 128;
        // The added 1 << 15 rounds the shift that clamped makes on each channel.
        const int y = m.y * (luma - m.yOffset) + (1 << 15);
        // Alpha is opaque, with red, green and blue in the upper to lower bytes of the QRgb.
        out[x] = 0xff000000u | uint(clamped(y + m.rv * v)) << 16 | uint(clamped(y - m.gu * u - m.gv * v)) << 8
                 | uint(clamped(y + m.bu * u));
    }
}

QImage convertYuv(const Planes &p, const QVideoFrameFormat &format, const QRectF &source, const QSize &size)
{
    const QSize frame = format.frameSize();
    const Matrix m = matrixOf(format);
    const Steps columns = stepsOf(source.x(), source.width(), size.width(), frame.width());
    const Steps rows = stepsOf(source.y(), source.height(), size.height(), frame.height());
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        convertRow(p, m, columns, rows.at[y], rows.next[y], rows.weight[y], rows.chroma[y],
                   reinterpret_cast<QRgb *>(image.scanLine(y)));
    return image;
}

} // namespace

QImage VideoFrameImage::convert(const QVideoFrame &frame, const QRectF &source, const QSize &size)
{
    // The area is cut to the frame first: a source partly outside converts only the overlap, and
    // one wholly outside returns a null image.
    const QRectF shown = source.intersected(QRectF(QPointF(0, 0), QSizeF(frame.size())));
    if (!frame.isValid() || shown.isEmpty() || size.isEmpty())
        return {};
    // map is not const, so a copy of the frame is mapped.
    QVideoFrame mapped = frame;
    if (mapped.map(QVideoFrame::ReadOnly)) {
        const std::optional<Planes> planes = planesOf(mapped);
        QImage image = planes ? convertYuv(*planes, mapped.surfaceFormat(), shown, size) : QImage();
        // The frame is unmapped before either returning the image or falling back.
        mapped.unmap();
        if (!image.isNull())
            return image;
    }
    const QImage whole = frame.toImage();
    if (whole.isNull())
        return {};
    // The crop is scaled once to the requested size. The aspect ratio is ignored because size
    // already has the shape to be shown.
    return whole.copy(shown.toAlignedRect()).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace exam
