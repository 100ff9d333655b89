/*
 * Paints a one-pixel outline of its own area in the chosen colour; setColor repaints only when the
 * colour changes.
 */
#include "features/camera/screens/FrameOverlayPainter.h"

#include <QPainter>

namespace exam {

FrameOverlayPainter::FrameOverlayPainter(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void FrameOverlayPainter::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    emit colorChanged();
    update();
}

void FrameOverlayPainter::paint(QPainter *painter)
{
    painter->setPen(QPen(_color, 1));
    painter->setBrush(Qt::NoBrush);
    // A half-pixel inset keeps the line inside the item: at width 100 the stroke runs from 0.5 to
    // 99.5.
    painter->drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

} // namespace exam
