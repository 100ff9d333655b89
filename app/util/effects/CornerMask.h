#pragma once

#include <QColor>
#include <QQuickItem>

namespace exam {

// Covers the four corners of the item outside a rounded rectangle of
// `radius` with `color`: laid over live content (video, a camera preview)
// in the colour of what lies around it, it rounds that content without
// touching its frames. One small texture, drawn four times, on every scene
// back end; nothing is redone per frame of the content beneath.
class CornerMask : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit CornerMask(QQuickItem *parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor &color);
    double radius() const { return _radius; }
    void setRadius(double radius);

signals:
    void colorChanged();
    void radiusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    // The radius drawn: at most half the shorter side.
    double drawnRadius() const;

    QColor _color = Qt::black;
    double _radius = 0;
};

} // namespace exam
