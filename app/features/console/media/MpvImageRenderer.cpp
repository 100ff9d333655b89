#include "features/console/media/MpvImageRenderer.h"

#include "features/console/media/MpvPlayer.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <mpv/client.h>
#include <mpv/render.h>

namespace exam {

namespace {

// Wider videos are drawn scaled down: the scene scales the image anyway,
// and mpv scales on one processor core.
constexpr int maximumWidth = 1920;

QSize drawnSize(QSize video)
{
    if (video.width() <= maximumWidth)
        return video;
    return {maximumWidth, qMax(1, video.height() * maximumWidth / video.width())};
}

} // namespace

std::shared_ptr<MpvImageRenderer> MpvImageRenderer::start(std::shared_ptr<mpv_handle> handle,
                                                          std::shared_ptr<MpvFrameSignal> frames)
{
    auto *renderer = new MpvImageRenderer(std::move(handle), std::move(frames));
    renderer->_thread->start();
    QMetaObject::invokeMethod(renderer, &MpvImageRenderer::createContext, Qt::QueuedConnection);
    return {renderer, [](MpvImageRenderer *owned) {
                QMetaObject::invokeMethod(owned, &MpvImageRenderer::stop, Qt::QueuedConnection);
            }};
}

MpvImageRenderer::MpvImageRenderer(std::shared_ptr<mpv_handle> handle, std::shared_ptr<MpvFrameSignal> frames)
    : _thread(new QThread)
    , _handle(std::move(handle))
    , _frames(std::move(frames))
{
    _thread->setObjectName(QStringLiteral("mpv frames"));
    moveToThread(_thread);
    QObject::connect(_thread, &QThread::finished, _thread, &QObject::deleteLater);
}

void MpvImageRenderer::createContext()
{
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&_context, _handle.get(), params) < 0) {
        _context = nullptr;
        emit _frames->renderContextFailed();
        return;
    }
    // mpv asks from its own thread, where no render call is allowed.
    mpv_render_context_set_update_callback(
        _context,
        [](void *renderer) {
            QMetaObject::invokeMethod(static_cast<MpvImageRenderer *>(renderer), "drawFrame", Qt::QueuedConnection,
                                      Q_ARG(bool, false));
        },
        this);
    emit _frames->renderContextReady();
}

void MpvImageRenderer::setVideoSize(QSize size)
{
    {
        QMutexLocker lock(&_mutex);
        if (size == _videoSize)
            return;
        _videoSize = size;
    }
    QMetaObject::invokeMethod(this, "drawFrame", Qt::QueuedConnection, Q_ARG(bool, true));
}

QImage MpvImageRenderer::image() const
{
    QMutexLocker lock(&_mutex);
    return _image;
}

void MpvImageRenderer::drawFrame(bool force)
{
    if (!_context)
        return;
    const bool newFrame = (mpv_render_context_update(_context) & MPV_RENDER_UPDATE_FRAME) != 0;
    QSize size;
    {
        QMutexLocker lock(&_mutex);
        size = drawnSize(_videoSize);
    }
    if ((!newFrame && !force) || size.isEmpty())
        return;
    // A fresh image each time: the scene may still be uploading the last one.
    QImage image(size, QImage::Format_RGBX8888);
    int target[] = {size.width(), size.height()};
    char format[] = "rgb0";
    size_t stride = image.bytesPerLine();
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, target},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(_context, params) < 0)
        return;
    {
        QMutexLocker lock(&_mutex);
        _image = std::move(image);
    }
    emit _frames->frameReady();
}

void MpvImageRenderer::stop()
{
    if (_context) {
        mpv_render_context_free(_context);
        _context = nullptr;
    }
    // The decoder goes only after its context is freed.
    _handle.reset();
    QThread *thread = _thread;
    moveToThread(QCoreApplication::instance()->thread());
    deleteLater();
    thread->quit();
}

} // namespace exam
