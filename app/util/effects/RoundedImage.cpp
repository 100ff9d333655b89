/*
 * A QML item that shows a picture cropped to fill it, with rounded corners or as a circle. Setting
 * the source or sourceSize calls load(), which hands the request to `_loader`. showPicture()
 * stores the result and schedules a polish. updatePolish() rounds the picture at the item's size
 * in device pixels through RoundedPicture::shared(), and updatePaintNode() uploads that into a
 * fresh image node. The `_roundedChanged` flag tells the render step that `_rounded` has been
 * replaced since the last frame.
 */
#include "util/effects/RoundedImage.h"

#include "util/effects/RoundedPicture.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>

namespace exam {

RoundedImage::RoundedImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode().
    setFlag(ItemHasContents);
    connect(&_loader, &PictureLoader::finished, this, &RoundedImage::showPicture);
}

void RoundedImage::setSource(const QUrl &source)
{
    if (_source == source)
        return;
    _source = source;
    emit sourceChanged();
    // Before componentComplete() the load is deferred, so a source and a sourceSize given together
    // in QML load only once.
    if (isComponentComplete())
        load();
}

void RoundedImage::setRadius(double radius)
{
    if (qFuzzyCompare(_radius, radius))
        return;
    _radius = radius;
    emit radiusChanged();
    // The radius only changes the rounding, not the picture, so a new polish is enough.
    polish();
}

void RoundedImage::setCircle(bool circle)
{
    if (_circle == circle)
        return;
    _circle = circle;
    emit circleChanged();
    polish();
}

void RoundedImage::setSourceSize(const QSize &size)
{
    if (_sourceSize == size)
        return;
    _sourceSize = size;
    emit sourceSizeChanged();
    if (isComponentComplete())
        load();
}

void RoundedImage::componentComplete()
{
    QQuickItem::componentComplete();
    load();
}

void RoundedImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void RoundedImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // A new window or device pixel ratio changes the size in device pixels that updatePolish()
    // rounds to.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        polish();
}

void RoundedImage::load()
{
    // The old picture's node is dropped at the next frame, so it does not stay on screen while the
    // new source loads.
    _picture = {};
    _rounded = {};
    _roundedChanged = true;
    update();
    if (_source.isEmpty()) {
        // Cancelling keeps a late result from an earlier source from being shown.
        _loader.cancel();
        setStatus(Null);
        return;
    }
    setStatus(Loading);
    const QQmlContext *context = qmlContext(this);
    // A relative source is resolved against the QML file's context, as Image does.
    _loader.load(qmlEngine(this), context ? context->resolvedUrl(_source) : _source, _sourceSize);
}

void RoundedImage::showPicture(const QImage &picture)
{
    _picture = picture;
    setStatus(picture.isNull() ? Error : Ready);
    polish();
}

void RoundedImage::setStatus(Status status)
{
    if (_status == status)
        return;
    _status = status;
    emit statusChanged();
}

void RoundedImage::updatePolish()
{
    // For example, a 100.5×50 item at a ratio of 1.5 gives ceil(150.75)=151 by 75 pixels; a circle
    // there gets a radius of 37.5.
    const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize size(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
    const double radius = _circle ? std::min(size.width(), size.height()) / 2.0 : _radius * scale;
    // shared() returns a null image while no picture is loaded or the item is empty, and then
    // updatePaintNode() shows nothing.
    _rounded = RoundedPicture::shared(_picture, size, radius);
    _roundedChanged = true;
    update();
}

QSGNode *RoundedImage::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (_roundedChanged) {
        // A new picture gets a new node that owns its texture.
        _roundedChanged = false;
        // The old node owns its texture, so deleting it frees the texture too.
        delete node;
        node = nullptr;
        if (_rounded.isNull())
            return nullptr;
        node = window()->createImageNode();
        const QQuickWindow::CreateTextureOptions options = QQuickWindow::CreateTextureOptions(
                                                               QQuickWindow::TextureHasAlphaChannel)
                                                           | QQuickWindow::TextureCanUseAtlas;
        node->setTexture(window()->createTextureFromImage(_rounded, options));
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    // The rect is set on every frame, so a resize stretches the current texture until the next
    // polish rounds it again.
    if (node)
        node->setRect(boundingRect());
    return node;
}

} // namespace exam
