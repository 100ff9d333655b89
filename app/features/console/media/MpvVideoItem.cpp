#include "features/console/media/MpvVideoItem.h"

#include "features/console/media/MpvLibrary.h"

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

} // namespace

// mpv's OpenGL drawing context for one decoder. Made and freed on the render
// thread with the scene's OpenGL context current; the card and its full
// screen view draw through the same one.
class MpvRenderContext
{
public:
    static std::shared_ptr<MpvRenderContext> create(std::shared_ptr<mpv_handle> handle,
                                                    const std::shared_ptr<MpvFrameSignal> &frames)
    {
        mpv_opengl_init_params gl{procAddress, nullptr};
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context *context = nullptr;
        if (MpvLibrary::api().renderContextCreate(&context, handle.get(), params) < 0)
            return nullptr;
        // mpv asks for a redraw from its own thread; the signal object
        // outlives the context, which stops calling once freed.
        MpvLibrary::api().renderContextSetUpdateCallback(
            context,
            [](void *signal) {
                QMetaObject::invokeMethod(static_cast<MpvFrameSignal *>(signal), &MpvFrameSignal::frameReady,
                                          Qt::QueuedConnection);
            },
            frames.get());
        return std::shared_ptr<MpvRenderContext>(new MpvRenderContext(std::move(handle), context, frames));
    }

    ~MpvRenderContext() { MpvLibrary::api().renderContextFree(_context); }

    const std::shared_ptr<mpv_handle> &handle() const { return _handle; }

    void render(QOpenGLFramebufferObject *target)
    {
        mpv_opengl_fbo fbo{static_cast<int>(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        MpvLibrary::api().renderContextRender(_context, params);
    }

private:
    MpvRenderContext(std::shared_ptr<mpv_handle> handle, mpv_render_context *context,
                     std::shared_ptr<MpvFrameSignal> frames)
        : _handle(std::move(handle))
        , _frames(std::move(frames))
        , _context(context)
    {
    }

    // The decoder goes only after its context is freed.
    std::shared_ptr<mpv_handle> _handle;
    std::shared_ptr<MpvFrameSignal> _frames;
    mpv_render_context *_context;
};

namespace {

class MpvRenderer : public QQuickFramebufferObject::Renderer
{
public:
    void synchronize(QQuickFramebufferObject *item) override
    {
        const MpvPlayer *player = static_cast<MpvVideoItem *>(item)->player();
        std::shared_ptr<mpv_handle> handle = player ? player->handle() : nullptr;
        if (handle != _handle) {
            _context.reset();
            _handle = std::move(handle);
            _frames = player ? player->frameSignal() : nullptr;
        }
    }

    void render() override
    {
        if (!_handle)
            return;
        if (!_context && !attach())
            return;
        _context->render(framebufferObject());
    }

private:
    // Draws through the decoder's context, making it when no other item has.
    bool attach()
    {
        _context = _frames->renderContext.lock();
        if (_context && _context->handle() == _handle)
            return true;
        _context = MpvRenderContext::create(_handle, _frames);
        if (!_context) {
            _handle.reset();
            emit _frames->renderContextFailed();
            return false;
        }
        _frames->renderContext = _context;
        // Tells the player, on the UI thread, that it can load its file.
        emit _frames->renderContextReady();
        return true;
    }

    std::shared_ptr<mpv_handle> _handle;
    std::shared_ptr<MpvFrameSignal> _frames;
    std::shared_ptr<MpvRenderContext> _context;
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
