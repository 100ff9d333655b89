/*
 * Encodes a text into a grid of QR modules with libqrencode once per text change, then paints that
 * grid on every repaint, scaled to the item's size. Each setter ignores an unchanged value;
 * otherwise it stores the value, emits its signal and asks for a repaint. Painting fills a rounded
 * card first. It then draws the dark modules as squares, skipping the three 7 × 7 finder corners,
 * and draws each corner as a ring with a dot.
 */
#include "features/verify/screens/QrCodeView.h"

#include <QPainter>
#include <QPainterPath>
#include <qrencode.h>

#include <memory>

namespace exam {

QrCodeView::QrCodeView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QImage QrCodeView::encode(const QString &text)
{
    // Empty text gives a null image, so encoded() reads false and paint draws only the card.
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest version that fits, at medium error correction;
    // the unique_ptr frees the QRcode on every return path.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    QImage modules(code->width, code->width, QImage::Format_Grayscale8);
    for (int y = 0; y < code->width; ++y) {
        uchar *line = modules.scanLine(y);
        for (int x = 0; x < code->width; ++x)
            line[x] = (code->data[y * code->width + x] & 1) != 0 ? 0 : 255;
    }
    return modules;
}

void QrCodeView::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    _modules = encode(text);
    emit textChanged();
    update();
}

void QrCodeView::setForeground(const QColor &color)
{
    if (color == _foreground)
        return;
    _foreground = color;
    emit looksChanged();
    update();
}

void QrCodeView::setBackground(const QColor &color)
{
    if (color == _background)
        return;
    _background = color;
    emit looksChanged();
    update();
}

void QrCodeView::setPadding(qreal padding)
{
    if (qFuzzyCompare(padding, _padding))
        return;
    _padding = padding;
    emit looksChanged();
    update();
}

void QrCodeView::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, _radius))
        return;
    _radius = radius;
    emit looksChanged();
    update();
}

void QrCodeView::paint(QPainter *painter)
{
    const QRectF area(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(area, _radius, _radius);
    painter->fillPath(card, _background);
    if (_modules.isNull())
        return;

    const int count = _modules.width();
    // The code is square and uses the shorter edge less padding on both sides: a 300 × 400 item
    // with padding 40 gives a side of 220; zero or less draws only the card.
    const qreal side = qMin(area.width(), area.height()) - 2 * _padding;
    if (side <= 0)
        return;
    // The module size may be fractional; a side of 220 with a 25-module code gives 8.8 per module.
    const qreal module = side / count;
    // Centres the square in the item, so any extra length on the longer edge is split evenly.
    const QPointF origin(area.center().x() - side / 2, area.center().y() - side / 2);
    // The three finder patterns sit in 7 x 7 corners; they are drawn as rings.
    auto inFinder = [count](int x, int y) {
        return (x < 7 && y < 7) || (x >= count - 7 && y < 7) || (x < 7 && y >= count - 7);
    };

    painter->setPen(Qt::NoPen);
    painter->setBrush(_foreground);
    for (int y = 0; y < count; ++y) {
        const uchar *line = _modules.constScanLine(y);
        for (int x = 0; x < count; ++x) {
            if (line[x] == 0 && !inFinder(x, y))
                painter->drawRect(QRectF(origin.x() + x * module, origin.y() + y * module, module, module));
        }
    }
    // Top-left, top-right and bottom-left corners in module units; the 3.5 added below puts each
    // centre in the middle of its 7 × 7 pattern.
    const QPointF corners[] = {{0, 0}, {qreal(count - 7), 0}, {0, qreal(count - 7)}};
    for (const QPointF &corner : corners) {
        const QPointF centre = origin + (corner + QPointF(3.5, 3.5)) * module;
        QPainterPath ring;
        // Two circles in one path fill with the path's default odd-even rule, so the inner one
        // stays hollow and leaves a ring one module wide.
        ring.addEllipse(centre, 3.5 * module, 3.5 * module);
        ring.addEllipse(centre, 2.5 * module, 2.5 * module);
        painter->fillPath(ring, _foreground);
        // The solid centre of radius 1.5 modules uses the brush set before the module loop.
        painter->drawEllipse(centre, 1.5 * module, 1.5 * module);
    }
}

} // namespace exam
