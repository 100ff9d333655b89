#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QVideoFrame>
#include <QVideoSink>

namespace exam {

// The newest frame of the item's own video sink, shown on every scene back
// end. Where the scene draws through the graphics processor (OpenGL,
// Direct3D) the frames go on to `output`, the sink of a VideoOutput laid
// over the item, whose conversion runs there. Under the software back end a
// VideoOutput draws nothing, so the item draws the frame itself as an image,
// converted once per frame that gets drawn, at the size it is shown
// (VideoFrameImage). VideoView.qml puts the two
// together; screens use that.
class VideoFrames : public QQuickItem
{
    Q_OBJECT
    // The sink (a QVideoSink) that callers render into; it lives as long as
    // the item.
    Q_PROPERTY(QObject *videoSink READ videoSink CONSTANT)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    // True once the item is in a window whose scene draws through the
    // graphics processor: then a VideoOutput should take `output`'s place.
    Q_PROPERTY(bool usesOutput READ usesOutput NOTIFY drawingChanged)
    // Where frames go when `usesOutput`: a VideoOutput's sink.
    Q_PROPERTY(QObject *output READ output WRITE setOutput NOTIFY outputChanged)

public:
    // The values of VideoOutput's fill modes, so either enum can be bound.
    enum FillMode {
        Stretch = Qt::IgnoreAspectRatio,
        PreserveAspectFit = Qt::KeepAspectRatio,
        PreserveAspectCrop = Qt::KeepAspectRatioByExpanding,
    };
    Q_ENUM(FillMode)

    explicit VideoFrames(QQuickItem *parent = nullptr);

    QObject *videoSink() const { return _sink; }
    FillMode fillMode() const { return _fillMode; }
    void setFillMode(FillMode mode);
    bool usesOutput() const { return _drawing == Drawing::Output; }
    QObject *output() const { return _output; }
    void setOutput(QObject *output);

signals:
    void fillModeChanged();
    void drawingChanged();
    void outputChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    enum class Drawing { Unknown, Image, Output };

    void frameArrived(const QVideoFrame &frame);
    void chooseDrawing();
    // Where the frame lands in the item and which part of it is shown.
    QRectF targetRect() const;
    QRectF sourceRect() const;

    QVideoSink *_sink;
    QPointer<QVideoSink> _output;
    QVideoFrame _frame;
    // The size of the frame drawn, and of the image made of it.
    QSize _frameSize;
    QSize _imageSize;
    bool _frameChanged = false;
    FillMode _fillMode = PreserveAspectFit;
    Drawing _drawing = Drawing::Unknown;
};

} // namespace exam
