#include "util/video/VideoFrames.h"

#include "util/video/VideoFrameImage.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>

namespace exam {

VideoFrames::VideoFrames(QQuickItem *parent)
    : QQuickItem(parent)
    , _sink(new QVideoSink(this))
{
    connect(_sink, &QVideoSink::videoFrameChanged, this, &VideoFrames::frameArrived);
}

void VideoFrames::setFillMode(FillMode mode)
{
    if (_fillMode == mode)
        return;
    _fillMode = mode;
    emit fillModeChanged();
    update();
}

void VideoFrames::setOutput(QObject *object)
{
    auto *output = qobject_cast<QVideoSink *>(object);
    if (_output == output)
        return;
    _output = output;
    emit outputChanged();
    if (_output && usesOutput() && _frame.isValid())
        _output->setVideoFrame(_frame);
}

void VideoFrames::frameArrived(const QVideoFrame &frame)
{
    _frame = frame;
    if (_drawing == Drawing::Output) {
        if (_output)
            _output->setVideoFrame(frame);
        return;
    }
    // Converted when next drawn, so frames that come faster than the
    // scene draws are never converted.
    _frameChanged = true;
    if (_drawing == Drawing::Image)
        update();
}

void VideoFrames::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        chooseDrawing();
}

// The back end is known as soon as the window exists, before its scene is
// first drawn.
void VideoFrames::chooseDrawing()
{
    QQuickWindow *shownIn = window();
    if (!shownIn)
        return;
    const bool software = shownIn->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    const Drawing drawing = software ? Drawing::Image : Drawing::Output;
    if (drawing == _drawing)
        return;
    _drawing = drawing;
    setFlag(ItemHasContents, software);
    emit drawingChanged();
    if (software)
        update();
    else if (_output && _frame.isValid())
        _output->setVideoFrame(_frame);
}

void VideoFrames::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *VideoFrames::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    _frameSize = _frame.size();
    if (!_frame.isValid() || _frameSize.isEmpty() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    // The frame is converted at the size it is shown, so that painting it
    // is a copy rather than a scaling on every repaint of the area.
    const QRectF target = targetRect();
    const QSize pixels = (target.size() * window()->effectiveDevicePixelRatio()).toSize().expandedTo(QSize(1, 1));
    // A scene that lost its nodes (its window hidden) gets the frame again.
    if (_frameChanged || !node || pixels != _imageSize) {
        _frameChanged = false;
        const QImage image = VideoFrameImage::convert(_frame, sourceRect(), pixels);
        if (image.isNull()) {
            delete node;
            _imageSize = {};
            return nullptr;
        }
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        node->setTexture(window()->createTextureFromImage(image));
        _imageSize = image.size();
    }
    node->setRect(target);
    node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(_imageSize)));
    return node;
}

QRectF VideoFrames::targetRect() const
{
    const QSizeF area = size();
    if (_fillMode != PreserveAspectFit)
        return {QPointF(0, 0), area};
    const QSizeF shown = QSizeF(_frameSize).scaled(area, Qt::KeepAspectRatio);
    return {QPointF((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown};
}

QRectF VideoFrames::sourceRect() const
{
    const QSizeF frame(_frameSize);
    if (_fillMode != PreserveAspectCrop)
        return {QPointF(0, 0), frame};
    // The largest part of the frame with the item's shape, centred.
    const QSizeF shown = size().scaled(frame, Qt::KeepAspectRatio);
    return {QPointF((frame.width() - shown.width()) / 2, (frame.height() - shown.height()) / 2), shown};
}

} // namespace exam
