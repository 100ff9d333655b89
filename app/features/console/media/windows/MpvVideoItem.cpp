// The Windows build of the evidence video surface: without libmpv there are
// no frames, so it draws nothing.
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
