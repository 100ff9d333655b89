#include "features/console/media/MpvVideoItem.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <mpv/client.h>
#include <mpv/render_gl.h>

namespace exam {

namespace {

void *procAddress(void *context, const char *name)
{
    Q_UNUSED(context)
    QOpenGLContext *current = QOpenGLContext::currentContext();
    return current ? reinterpret_cast<void *>(current->getProcAddress(name)) : nullptr;
}

class MpvRenderer : public QQuickFramebufferObject::Renderer
{
public:
    ~MpvRenderer() override { release(); }

    void synchronize(QQuickFramebufferObject *item) override
    {
        const MpvPlayer *player = static_cast<MpvVideoItem *>(item)->player();
        std::shared_ptr<mpv_handle> handle = player ? player->handle() : nullptr;
        if (handle != _handle) {
            release();
            _handle = std::move(handle);
            _frames = player ? player->frameSignal() : nullptr;
        }
    }

    void render() override
    {
        if (!_handle)
            return;
        if (!_context && !create())
            return;
        QOpenGLFramebufferObject *target = framebufferObject();
        mpv_opengl_fbo fbo{static_cast<int>(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(_context, params);
    }

private:
    bool create()
    {
        mpv_opengl_init_params gl{procAddress, nullptr};
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&_context, _handle.get(), params) < 0) {
            _context = nullptr;
            _handle.reset();
            return false;
        }
        // mpv asks for a redraw from its own thread; the signal object
        // outlives the context, which stops calling once freed.
        mpv_render_context_set_update_callback(
            _context,
            [](void *signal) {
                QMetaObject::invokeMethod(static_cast<MpvFrameSignal *>(signal), &MpvFrameSignal::frameReady,
                                          Qt::QueuedConnection);
            },
            _frames.get());
        return true;
    }

    void release()
    {
        if (_context)
            mpv_render_context_free(_context);
        _context = nullptr;
        _handle.reset();
        _frames.reset();
    }

    std::shared_ptr<mpv_handle> _handle;
    std::shared_ptr<MpvFrameSignal> _frames;
    mpv_render_context *_context = nullptr;
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
{
    setMirrorVertically(true);
}

void MpvVideoItem::setPlayer(MpvPlayer *player)
{
    if (player == _player)
        return;
    disconnect(_frames);
    disconnect(_state);
    _player = player;
    if (player) {
        _frames = connect(player->frameSignal().get(), &MpvFrameSignal::frameReady, this, &QQuickItem::update);
        // A disposed or reopened player changes its decoder.
        _state = connect(player, &MpvPlayer::stateChanged, this, &QQuickItem::update);
    }
    emit playerChanged();
    update();
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new MpvRenderer;
}

} // namespace exam
