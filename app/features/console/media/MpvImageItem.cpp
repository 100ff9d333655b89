/*
 * Schedules a repaint on each of the player's frame and state signals. Each repaint takes the
 * renderer's current image, and it makes a new texture only when that image has changed.
 */
#include "features/console/media/MpvImageItem.h"

#include "features/console/media/MpvImageRenderer.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>

namespace exam {

MpvImageItem::MpvImageItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick never calls updatePaintNode.
    setFlag(ItemHasContents);
}

void MpvImageItem::setPlayer(MpvPlayer *player)
{
    if (player == _player)
        return;
    // The old player's connections go first, so a replaced player no longer repaints this item.
    disconnect(_frames);
    disconnect(_state);
    _player = player;
    if (player) {
        _frames = connect(player->frameSignal().get(), &MpvFrameSignal::frameReady, this, &QQuickItem::update);
        // A disposed or reopened player changes its renderer.
        _state = connect(player, &MpvPlayer::stateChanged, this, &QQuickItem::update);
    }
    emit playerChanged();
    update();
}

QSGNode *MpvImageItem::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    const std::shared_ptr<MpvImageRenderer> renderer = _player ? _player->imageRenderer() : nullptr;
    const QImage image = renderer ? renderer->image() : QImage();
    if (image.isNull() || width() <= 0 || height() <= 0) {
        // With no image or no area to fill, the node is deleted and nothing is drawn until a later
        // update brings both.
        delete node;
        return nullptr;
    }
    auto *texture = static_cast<QSGSimpleTextureNode *>(node);
    if (!texture) {
        texture = new QSGSimpleTextureNode;
        texture->setOwnsTexture(true);
        texture->setFiltering(QSGTexture::Linear);
    }
    // A new texture per new frame (the node frees the old one); a resize
    // alone keeps it.
    if (image.cacheKey() != _shown || !texture->texture()) {
        texture->setTexture(window()->createTextureFromImage(image));
        _shown = image.cacheKey();
    }
    texture->setRect(boundingRect());
    return texture;
}

} // namespace exam
