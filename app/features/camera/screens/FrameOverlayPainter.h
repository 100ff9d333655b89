#pragma once

#include <QColor>
#include <QQuickPaintedItem>

namespace exam {

// Strokes the outline of its whole area with a one-pixel line.
class FrameOverlayPainter : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit FrameOverlayPainter(QQuickItem *parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void colorChanged();

private:
    QColor _color;
};

} // namespace exam
