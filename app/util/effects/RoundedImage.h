#pragma once

#include "util/effects/PictureLoader.h"

#include <QImage>
#include <QQuickItem>
#include <QUrl>

namespace exam {

// A still picture that fills the item (cropped to its aspect ratio, centred)
// with rounded corners, or as a circle. The picture is rounded once per
// source, size and radius into a texture with transparent corners, so every
// scene back end draws it the same way, the software one included, and a
// screen of many of them costs no layer each.
class RoundedImage : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Round to a circle (half the shorter side), whatever the radius.
    Q_PROPERTY(bool circle READ circle WRITE setCircle NOTIFY circleChanged)
    // The size an image provider is asked for (Image's sourceSize).
    Q_PROPERTY(QSize sourceSize READ sourceSize WRITE setSourceSize NOTIFY sourceSizeChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    // Image's values, so that a status reads the same as an Image's.
    enum Status { Null, Ready, Loading, Error };
    Q_ENUM(Status)

    explicit RoundedImage(QQuickItem *parent = nullptr);

    QUrl source() const { return _source; }
    void setSource(const QUrl &source);
    double radius() const { return _radius; }
    void setRadius(double radius);
    bool circle() const { return _circle; }
    void setCircle(bool circle);
    QSize sourceSize() const { return _sourceSize; }
    void setSourceSize(const QSize &size);
    Status status() const { return _status; }

signals:
    void sourceChanged();
    void radiusChanged();
    void circleChanged();
    void sourceSizeChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    void load();
    void showPicture(const QImage &picture);
    void setStatus(Status status);

    QUrl _source;
    double _radius = 0;
    bool _circle = false;
    QSize _sourceSize;
    Status _status = Null;
    PictureLoader _loader;
    QImage _picture;
    // What the next frame uploads: the picture rounded for the item's size
    // in device pixels.
    QImage _rounded;
    bool _roundedChanged = false;
};

} // namespace exam
