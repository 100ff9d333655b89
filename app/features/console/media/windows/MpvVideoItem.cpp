// The Windows build of the OpenGL evidence video surface: players there draw
// images (Output::Image) that MpvImageItem shows, so this item, which the
// QML module declares on every system, has nothing to draw.
#include "features/console/media/MpvVideoItem.h"

namespace exam {

namespace {

class EmptyRenderer : public QQuickFramebufferObject::Renderer
{
public:
    void render() override {}
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
{
}

void MpvVideoItem::setPlayer(MpvPlayer *player)
{
    if (player == _player)
        return;
    _player = player;
    emit playerChanged();
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new EmptyRenderer;
}

} // namespace exam
