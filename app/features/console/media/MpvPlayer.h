#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct mpv_handle;

namespace exam {

class MpvImageRenderer;
class MpvRenderContext;

// What a player shares with the items that show it, so that it outlives
// whichever of them goes last: the signals between them (mpv asks for new
// frames from its own thread) and the one drawing context mpv allows per
// decoder, which every item showing the player draws through.
class MpvFrameSignal : public QObject
{
    Q_OBJECT
public:
    // Touched only on the scene's render thread.
    std::weak_ptr<MpvRenderContext> renderContext;

signals:
    void frameReady();
    // An item has made the drawing context for the player's decoder; mpv
    // draws video only into a context made before the file loads.
    void renderContextReady();
    void renderContextFailed();
};

// One evidence video played by libmpv: open a local file, play, pause and
// dispose; whether it plays, waits for data or has ended, and the video's
// aspect ratio. Its frames reach the screen through MpvVideoItem (OpenGL,
// Output::Render) or MpvImageItem (any graphics API, Output::Image); a
// player made with Output::Null (tests, screens without OpenGL on Linux)
// decodes without showing anything.
class MpvPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool initialised READ initialised NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY stateChanged)
    Q_PROPERTY(bool ended READ ended NOTIFY stateChanged)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY stateChanged)
    Q_PROPERTY(bool rendersFrames READ rendersFrames CONSTANT)
    Q_PROPERTY(bool drawsImages READ drawsImages CONSTANT)
public:
    enum class Output { Render, Image, Null };
    using Opened = std::function<void(const std::optional<QString> &error)>;

    // Prepares the process for libmpv once, at start-up: mpv reads numbers
    // in the C locale and refuses to start otherwise.
    static void initialiseBackend();
    // Linux: Render where the scene draws with OpenGL on a real screen, Null
    // else. Windows: Image, which every graphics API can show.
    static Output outputForScreen();

    explicit MpvPlayer(Output output, QObject *parent = nullptr);
    ~MpvPlayer() override;

    // Opens the file paused; `opened` runs once with the error, if any,
    // when the file is loaded or fails to load. A player that draws its
    // frames loads the file only once an MpvVideoItem shows it.
    void open(const QString &path, Opened opened);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlayback();
    // Stops and lets the decoder go; the player shows nothing afterwards.
    void dispose();

    bool initialised() const { return _initialised; }
    bool playing() const { return _initialised && !_paused && !_ended; }
    bool buffering() const { return _initialised && _buffering; }
    bool ended() const { return _ended; }
    double aspectRatio() const { return _aspect; }
    bool rendersFrames() const { return _output != Output::Null; }
    bool drawsImages() const { return _output == Output::Image; }

    // For the renderer: the decoder (empty once disposed) and its frame signal.
    std::shared_ptr<mpv_handle> handle() const { return _handle; }
    std::shared_ptr<MpvFrameSignal> frameSignal() const { return _frames; }
    // Output::Image: what draws the decoder's frames (empty once disposed).
    std::shared_ptr<MpvImageRenderer> imageRenderer() const { return _images; }

signals:
    void stateChanged();

private:
    Q_INVOKABLE void drainEvents();
    void loadPendingFile();
    void failRendering();
    void setFlag(bool &flag, bool value);
    void setVideoSize(quint64 dimension, qint64 pixels);
    void finishOpening(const std::optional<QString> &error);

    Output _output;
    std::shared_ptr<mpv_handle> _handle;
    std::shared_ptr<MpvFrameSignal> _frames;
    std::shared_ptr<MpvImageRenderer> _images;
    Opened _opened;
    // The file waiting for the renderer's context (Output::Render only).
    QByteArray _pendingFile;
    bool _initialised = false;
    bool _paused = true;
    bool _buffering = false;
    bool _ended = false;
    double _aspect = 0;
    QSize _videoSize;
};

} // namespace exam
