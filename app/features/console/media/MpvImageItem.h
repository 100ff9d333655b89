#pragma once

#include "features/console/media/MpvPlayer.h"

#include <QPointer>
#include <QQuickItem>

namespace exam {

// Shows an MpvPlayer's frames drawn by its MpvImageRenderer: each new image
// becomes the item's texture. For a player made with Output::Image; works
// whichever graphics API the scene draws with.
class MpvImageItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(exam::MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
public:
    explicit MpvImageItem(QQuickItem *parent = nullptr);

    MpvPlayer *player() const { return _player; }
    void setPlayer(MpvPlayer *player);

signals:
    void playerChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    QPointer<MpvPlayer> _player;
    QMetaObject::Connection _frames;
    QMetaObject::Connection _state;
    // The image the texture was made from (touched while the scene syncs).
    qint64 _shown = 0;
};

} // namespace exam
