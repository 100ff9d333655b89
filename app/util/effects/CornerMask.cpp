/*
 * Draws four corner pieces in one colour over an item, covering what lies outside its rounded
 * corners. A single texture holds a filled square with a transparent antialiased circle.
 * updatePaintNode() builds a CornerNode around it at device-pixel size and reuses it until the
 * colour or the pixel radius changes; a resize only places the corners again.
 */
#include "util/effects/CornerMask.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace exam {

namespace {

// A square of `color` with a transparent circle filling it: its quarters
// are the four corner pieces.
QImage cornerPieces(const QColor &color, int radius)
{
    // Built at the device-pixel radius so the curve stays sharp on high-density screens;
    // DestinationOut erases wherever the circle is drawn, leaving colour only outside it.
    QImage pieces(2 * radius, 2 * radius, QImage::Format_ARGB32_Premultiplied);
    pieces.fill(color);
    QPainter painter(&pieces);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(0, 0, 2 * radius, 2 * radius));
    return pieces;
}

// The four corner nodes and the texture they share, kept with what it was
// made from.
class CornerNode : public QSGNode
{
public:
    CornerNode(QQuickWindow *window, const QColor &color, int pixelRadius)
        : color(color)
        , pixelRadius(pixelRadius)
        , texture(window->createTextureFromImage(
              cornerPieces(color, pixelRadius), QQuickWindow::CreateTextureOptions(QQuickWindow::TextureHasAlphaChannel)
                                                    | QQuickWindow::TextureCanUseAtlas))
    {
        // The four image nodes share the one texture, each showing a different quarter of it.
        for (QSGImageNode *&corner : corners) {
            corner = window->createImageNode();
            corner->setTexture(texture.get());
            corner->setFiltering(QSGTexture::Linear);
            appendChildNode(corner);
        }
    }

    // Places the corners in an item of `size` with corners of `radius`.
    void place(const QSizeF &size, double radius)
    {
        const double r = radius;
        const double p = pixelRadius;
        // Corners run top-left, top-right, bottom-left, bottom-right; in a 100 × 40 item with
        // radius 10, the top-right piece sits at (90, 0) and shows the texture quarter from (p,
        // 0).
        const std::array<QPointF, 4> itemAt = {QPointF(0, 0), QPointF(size.width() - r, 0),
                                               QPointF(0, size.height() - r),
                                               QPointF(size.width() - r, size.height() - r)};
        const std::array<QPointF, 4> textureAt = {QPointF(0, 0), QPointF(p, 0), QPointF(0, p), QPointF(p, p)};
        for (int i = 0; i < 4; ++i) {
            corners[i]->setRect(QRectF(itemAt[i], QSizeF(r, r)));
            corners[i]->setSourceRect(QRectF(textureAt[i], QSizeF(p, p)));
        }
    }

    const QColor color;
    const int pixelRadius;

private:
    std::unique_ptr<QSGTexture> texture;
    std::array<QSGImageNode *, 4> corners{};
};

} // namespace

CornerMask::CornerMask(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode().
    setFlag(ItemHasContents);
}

void CornerMask::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    emit colorChanged();
    update();
}

void CornerMask::setRadius(double radius)
{
    if (qFuzzyCompare(_radius, radius))
        return;
    _radius = radius;
    emit radiusChanged();
    update();
}

void CornerMask::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A new size moves the right and bottom corners, so the node must be placed again.
    update();
}

double CornerMask::drawnRadius() const
{
    // Capped at half the shorter side so opposite corners never overlap: radius 30 in a 40 × 100
    // item draws 20, and a negative radius draws 0.
    return std::clamp(_radius, 0.0, std::min(width(), height()) / 2);
}

QSGNode *CornerMask::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<CornerNode *>(oldNode);
    const double radius = drawnRadius();
    // Rounded up to whole device pixels: radius 10 at ratio 1.5 gives 15, and 10.2 gives 16.
    const int pixelRadius = int(std::ceil(radius * window()->effectiveDevicePixelRatio()));
    // With nothing to draw, the old node is deleted and returning null removes it from the scene.
    if (pixelRadius <= 0 || _color.alpha() == 0) {
        delete node;
        return nullptr;
    }
    // A new colour or pixel radius needs a new texture, so the whole node is rebuilt; otherwise it
    // is reused.
    if (!node || node->color != _color || node->pixelRadius != pixelRadius) {
        delete node;
        node = new CornerNode(window(), _color, pixelRadius);
    }
    node->place(size(), radius);
    return node;
}

} // namespace exam
