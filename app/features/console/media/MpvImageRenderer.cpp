#include "features/console/media/MpvImageRenderer.h"

#include "features/console/media/MpvLibrary.h"
#include "features/console/media/MpvPlayer.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutexLocker>
#include <QPointer>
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

// Every renderer whose thread has not been waited for yet, and whether its
// owners have let it go.
struct Renderers
{
    QMutex mutex;
    QHash<MpvImageRenderer *, bool> released;
    // stopAll is among the application's post routines.
    bool stopsAtClose = false;
};
Q_GLOBAL_STATIC(Renderers, renderers)

} // namespace

std::shared_ptr<MpvImageRenderer> MpvImageRenderer::start(std::shared_ptr<mpv_handle> handle,
                                                          std::shared_ptr<MpvFrameSignal> frames)
{
    auto *renderer = new MpvImageRenderer(std::move(handle), std::move(frames));
    if (QCoreApplication *application = QCoreApplication::instance()) {
        QMutexLocker lock(&renderers->mutex);
        renderers->released.insert(renderer, false);
        if (!renderers->stopsAtClose) {
            qAddPostRoutine(&MpvImageRenderer::stopAll);
            renderers->stopsAtClose = true;
        }
        // A released renderer goes once its thread has ended.
        QObject::connect(
            renderer->_thread, &QThread::finished, application,
            [guarded = QPointer<MpvImageRenderer>(renderer)] {
                if (guarded)
                    reap(guarded);
            },
            Qt::QueuedConnection);
    }
    renderer->_thread->start();
    QMetaObject::invokeMethod(renderer, &MpvImageRenderer::createContext, Qt::QueuedConnection);
    return {renderer, &MpvImageRenderer::release};
}

MpvImageRenderer::MpvImageRenderer(std::shared_ptr<mpv_handle> handle, std::shared_ptr<MpvFrameSignal> frames)
    : _thread(new QThread)
    , _handle(std::move(handle))
    , _frames(std::move(frames))
{
    _thread->setObjectName(QStringLiteral("mpv frames"));
    moveToThread(_thread);
}

MpvImageRenderer::~MpvImageRenderer()
{
    // Only once the thread has ended: nothing of this object runs there any more.
    delete _thread;
}

void MpvImageRenderer::release(MpvImageRenderer *renderer)
{
    bool tracked = false;
    if (!renderers.isDestroyed()) {
        QMutexLocker lock(&renderers->mutex);
        if (auto found = renderers->released.find(renderer); found != renderers->released.end()) {
            *found = true;
            tracked = true;
        }
    }
    QMetaObject::invokeMethod(renderer, &MpvImageRenderer::stop, Qt::QueuedConnection);
    if (tracked && QCoreApplication::instance() && !renderer->_thread->isFinished())
        return; // the thread's end deletes it (or stopAll, as the application closes)
    // The application has closed, or its close stopped the thread already:
    // nothing else would delete the renderer.
    renderer->_thread->wait();
    if (tracked) {
        QMutexLocker lock(&renderers->mutex);
        renderers->released.remove(renderer);
    }
    delete renderer;
}

void MpvImageRenderer::reap(MpvImageRenderer *renderer)
{
    {
        QMutexLocker lock(&renderers->mutex);
        const auto found = renderers->released.constFind(renderer);
        // Unknown (deleted already) or still owned.
        if (found == renderers->released.cend() || !*found)
            return;
        renderers->released.erase(found);
    }
    renderer->_thread->wait();
    delete renderer;
}

void MpvImageRenderer::stopAll()
{
    QList<MpvImageRenderer *> all;
    if (!renderers.isDestroyed()) {
        QMutexLocker lock(&renderers->mutex);
        all = renderers->released.keys();
        renderers->stopsAtClose = false;
    }
    // A thread that has ended takes no more events; it needs none.
    for (MpvImageRenderer *renderer : std::as_const(all))
        QMetaObject::invokeMethod(renderer, &MpvImageRenderer::stop, Qt::QueuedConnection);
    for (MpvImageRenderer *renderer : std::as_const(all)) {
        renderer->_thread->wait();
        reap(renderer);
    }
}

void MpvImageRenderer::createContext()
{
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (MpvLibrary::api().renderContextCreate(&_context, _handle.get(), params) < 0) {
        _context = nullptr;
        emit _frames->renderContextFailed();
        return;
    }
    // mpv asks from its own thread, where no render call is allowed.
    MpvLibrary::api().renderContextSetUpdateCallback(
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
    const bool newFrame = (MpvLibrary::api().renderContextUpdate(_context) & MPV_RENDER_UPDATE_FRAME) != 0;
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
    if (MpvLibrary::api().renderContextRender(_context, params) < 0)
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
        // No update callback reaches this object once this returns.
        MpvLibrary::api().renderContextFree(_context);
        _context = nullptr;
    }
    // The decoder goes only after its context is freed.
    _handle.reset();
    _thread->quit();
}

} // namespace exam
