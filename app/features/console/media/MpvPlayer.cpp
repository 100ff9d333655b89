/*
 * Drives one libmpv decoder from the UI thread. open() loads the library, creates and configures a
 * handle and initialises it. mpv's wakeup callback then queues drainEvents, which reads every
 * pending event and turns property changes into the flags behind the QML properties. For Render
 * and Image output the file waits in _pendingFile until a drawing context exists and
 * renderContextReady calls loadPendingFile; Null output loads it at once. The Opened callback runs
 * at most once through finishOpening, and drainEvents does nothing once dispose() has dropped the
 * handle.
 */
#include "features/console/media/MpvPlayer.h"

#include "features/console/media/MpvImageRenderer.h"
#include "features/console/media/MpvLibrary.h"

#include <QDebug>

#include <mpv/client.h>

#include <clocale>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Ids passed as reply_userdata when observing, so drainEvents can tell which property a change
// event is about; Width and Height are observed only for Output::Image.
enum Observed : quint64 { Pause = 1, PausedForCache, Aspect, EofReached, Width, Height };

// A refused option is only logged; open() carries on with mpv's default for it.
void setOption(mpv_handle *handle, const char *name, const char *value)
{
    if (const int error = MpvLibrary::api().setOptionString(handle, name, value); error < 0)
        qWarning().noquote() << "mpv option" << name << "refused:" << MpvLibrary::api().errorString(error);
}

// Switches a feature off; a libmpv built without the feature (Windows' has no
// Lua scripts or youtube-dl hook) has no option for it, and nothing to switch.
void switchOff(mpv_handle *handle, const char *name)
{
    if (const int error = MpvLibrary::api().setOptionString(handle, name, "no");
        error < 0 && error != MPV_ERROR_OPTION_NOT_FOUND)
        qWarning().noquote() << "mpv option" << name << "refused:" << MpvLibrary::api().errorString(error);
}

} // namespace

// The frame signal is shared with renderers on other threads, so the last owner schedules deletion
// with deleteLater instead of deleting the QObject where it happens to be.
MpvPlayer::MpvPlayer(Output output, QObject *parent)
    : QObject(parent)
    , _output(output)
    , _frames(new MpvFrameSignal, [](MpvFrameSignal *signal) { signal->deleteLater(); })
{
}

void MpvPlayer::setFlag(bool &flag, bool value)
{
    // Emits only on a real change, so repeated property events from mpv do not re-run every
    // binding.
    if (flag == value)
        return;
    flag = value;
    emit stateChanged();
}

void MpvPlayer::finishOpening(const std::optional<QString> &error)
{
    if (!_opened)
        return;
    // The callback is moved out and cleared before it runs, so it fires once even if it opens or
    // disposes this player itself.
    Opened opened = std::move(_opened);
    _opened = nullptr;
    opened(error);
}

void MpvPlayer::initialiseBackend()
{
    // mpv parses numbers with the C locale; any other LC_NUMERIC makes mpv_create fail.
    std::setlocale(LC_NUMERIC, "C");
}

MpvPlayer::~MpvPlayer()
{
    dispose();
}

void MpvPlayer::open(const QString &path, Opened opened)
{
    // Drops any earlier decoder and renderer, and resets the flags, before a new file starts.
    dispose();
    _opened = std::move(opened);
    // Qt may have set the locale from the environment since start-up.
    initialiseBackend();
    const MpvApi *mpv = MpvLibrary::load();
    if (!mpv) {
        finishOpening(MpvLibrary::error());
        return;
    }
    mpv_handle *raw = mpv->create();
    if (!raw) {
        finishOpening(u"the video player could not start"_s);
        return;
    }
    // The handle is shared with the image renderer, so terminateDestroy runs only after the last
    // owner, possibly the drawing thread once it has freed its context, lets go.
    _handle = std::shared_ptr<mpv_handle>(raw, [](mpv_handle *handle) { MpvLibrary::api().terminateDestroy(handle); });
    setOption(raw, "vo", _output == Output::Null ? "null" : "libmpv");
    if (_output == Output::Null)
        setOption(raw, "ao", "null");
    setOption(raw, "hwdec", "no");
    setOption(raw, "keep-open", "yes");
    // The file opens paused; play() unpauses it.
    setOption(raw, "pause", "yes");
    // A local evidence file only: no helper programs, scripts or user
    // configuration take part.
    switchOff(raw, "ytdl");
    switchOff(raw, "load-scripts");
    switchOff(raw, "config");
    switchOff(raw, "terminal");
    switchOff(raw, "input-default-bindings");
    if (const int error = MpvLibrary::api().initialize(raw); error < 0) {
        // Resetting the handle runs terminateDestroy on the half-made decoder.
        _handle.reset();
        finishOpening(QString::fromUtf8(MpvLibrary::api().errorString(error)));
        return;
    }
    MpvLibrary::api().observeProperty(raw, Pause, "pause", MPV_FORMAT_FLAG);
    MpvLibrary::api().observeProperty(raw, PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    MpvLibrary::api().observeProperty(raw, Aspect, "video-params/aspect", MPV_FORMAT_DOUBLE);
    MpvLibrary::api().observeProperty(raw, EofReached, "eof-reached", MPV_FORMAT_FLAG);
    if (_output == Output::Image) {
        // The images are drawn at the video's size, which the drawing
        // thread may not ask mpv for.
        MpvLibrary::api().observeProperty(raw, Width, "dwidth", MPV_FORMAT_INT64);
        MpvLibrary::api().observeProperty(raw, Height, "dheight", MPV_FORMAT_INT64);
    }
    MpvLibrary::api().setWakeupCallback(
        raw,
        [](void *player) {
            // Runs on mpv's thread, where mpv forbids calling back into it; it only queues
            // drainEvents onto this object's thread.
            QMetaObject::invokeMethod(static_cast<MpvPlayer *>(player), "drainEvents", Qt::QueuedConnection);
        },
        this);
    _pendingFile = path.toUtf8();
    // A new decoder: the video item picks it up and makes its context.
    emit stateChanged();
    if (_output == Output::Null) {
        loadPendingFile();
        return;
    }
    // open() may run many times on one player while _frames lives as long as it, so
    // UniqueConnection keeps one connection and one loadfile per ready signal.
    connect(_frames.get(), &MpvFrameSignal::renderContextReady, this, &MpvPlayer::loadPendingFile,
            Qt::UniqueConnection);
    connect(_frames.get(), &MpvFrameSignal::renderContextFailed, this, &MpvPlayer::failRendering, Qt::UniqueConnection);
    if (_output == Output::Image)
        _images = MpvImageRenderer::start(_handle, _frames);
}

void MpvPlayer::failRendering()
{
    // An empty pending file means the file is already loading or opening has finished, so a later
    // drawing failure reports nothing.
    if (_pendingFile.isEmpty())
        return;
    _pendingFile.clear();
    finishOpening(u"the video cannot be drawn on this screen"_s);
}

void MpvPlayer::loadPendingFile()
{
    if (!_handle || _pendingFile.isEmpty())
        return;
    // Taking the path out means a second renderContextReady cannot load the file twice.
    const QByteArray file = std::exchange(_pendingFile, {});
    const char *command[] = {"loadfile", file.constData(), nullptr};
    if (const int error = MpvLibrary::api().command(_handle.get(), command); error < 0)
        finishOpening(QString::fromUtf8(MpvLibrary::api().errorString(error)));
}

void MpvPlayer::play()
{
    if (!_handle || !_initialised)
        return;
    // With keep-open the player stays on the last frame after the end, so playing again first
    // seeks back to the start.
    if (_ended) {
        const char *command[] = {"seek", "0", "absolute", nullptr};
        MpvLibrary::api().command(_handle.get(), command);
    }
    int flag = 0;
    MpvLibrary::api().setProperty(_handle.get(), "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::pause()
{
    if (!_handle || !_initialised)
        return;
    int flag = 1;
    MpvLibrary::api().setProperty(_handle.get(), "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::togglePlayback()
{
    if (playing())
        pause();
    else
        play();
}

void MpvPlayer::dispose()
{
    if (!_handle)
        return;
    // No call reaches this object once the callback is cleared.
    MpvLibrary::api().setWakeupCallback(_handle.get(), nullptr, nullptr);
    const char *command[] = {"stop", nullptr};
    MpvLibrary::api().command(_handle.get(), command);
    // The renderer may still hold the decoder for a moment; it goes with it.
    _images.reset();
    _handle.reset();
    _videoSize = {};
    _pendingFile.clear();
    // Signals only if a reported property actually changes, e.g. not for a player that never
    // loaded.
    const bool changed = _initialised || !_paused || _buffering || _ended;
    _initialised = false;
    _paused = true;
    _buffering = false;
    _ended = false;
    if (changed)
        emit stateChanged();
}

void MpvPlayer::drainEvents()
{
    while (_handle) {
        // A zero timeout makes waitEvent return MPV_EVENT_NONE at once when the queue is empty,
        // ending the loop without blocking the UI.
        const mpv_event *event = MpvLibrary::api().waitEvent(_handle.get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_FILE_LOADED:
            setFlag(_initialised, true);
            finishOpening(std::nullopt);
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<const mpv_event_end_file *>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                finishOpening(QString::fromUtf8(MpvLibrary::api().errorString(end->error)));
            else if (end->reason == MPV_END_FILE_REASON_EOF)
                setFlag(_ended, true);
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto *property = static_cast<const mpv_event_property *>(event->data);
            // mpv sends no data while a property is unavailable, for example the aspect before any
            // video is decoded.
            if (!property->data)
                break;
            if (property->format == MPV_FORMAT_FLAG) {
                const bool value = *static_cast<const int *>(property->data) != 0;
                if (event->reply_userdata == Pause)
                    setFlag(_paused, value);
                else if (event->reply_userdata == PausedForCache)
                    setFlag(_buffering, value);
                else if (event->reply_userdata == EofReached)
                    setFlag(_ended, value);
            } else if (property->format == MPV_FORMAT_INT64) {
                // Only dwidth and dheight are observed as INT64.
                setVideoSize(event->reply_userdata, *static_cast<const qint64 *>(property->data));
            } else if (property->format == MPV_FORMAT_DOUBLE && event->reply_userdata == Aspect) {
                const double aspect = *static_cast<const double *>(property->data);
                if (aspect != _aspect) {
                    _aspect = aspect;
                    emit stateChanged();
                }
            }
            break;
        }
        case MPV_EVENT_SHUTDOWN:
            finishOpening(u"the video player stopped"_s);
            break;
        default:
            break;
        }
    }
}

void MpvPlayer::setVideoSize(quint64 dimension, qint64 pixels)
{
    // Width and height arrive as separate events: after dwidth 1280 the size is 1280 by -1
    // (QSize's default), and only after dheight 720 is it 1280 by 720.
    if (dimension == Width)
        _videoSize.setWidth(int(pixels));
    else if (dimension == Height)
        _videoSize.setHeight(int(pixels));
    if (_images)
        _images->setVideoSize(_videoSize);
}

} // namespace exam
