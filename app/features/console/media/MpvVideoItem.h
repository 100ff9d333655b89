#pragma once

#include "features/console/media/MpvPlayer.h"

#include <QPointer>
#include <QQuickFramebufferObject>

namespace exam {

// Draws an MpvPlayer's frames into the scene: mpv's OpenGL render API
// paints each frame into this item's framebuffer. Only for scenes drawn
// with OpenGL and a player made with Output::Render.
class MpvVideoItem : public QQuickFramebufferObject
{
    Q_OBJECT
    Q_PROPERTY(exam::MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);

    MpvPlayer *player() const { return _player; }
    void setPlayer(MpvPlayer *player);

    Renderer *createRenderer() const override;

signals:
    void playerChanged();

private:
    QPointer<MpvPlayer> _player;
    QMetaObject::Connection _frames;
    QMetaObject::Connection _state;
};

} // namespace exam
