#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>

#include <memory>

class QThread;
struct mpv_handle;
struct mpv_render_context;

namespace exam {

class MpvFrameSignal;

// Draws one decoder's frames into images with libmpv's software render API,
// on a thread of its own: mpv's software scaler is slow enough to stall the
// UI, and the render API forbids waiting on the core from the thread that
// draws. Works under every Qt Quick back end (Direct3D 11 on Windows, the
// software one under Wine), since the scene only uploads the image. Made by
// an MpvPlayer with Output::Image before its file loads; the card and its
// full screen view show the same images.
class MpvImageRenderer : public QObject
{
    Q_OBJECT
public:
    // Starts the thread and makes mpv's context on it; `frames` is told
    // renderContextReady (or renderContextFailed) once that is done, and
    // frameReady after each new image.
    // The last owner's release stops the thread without waiting for it: the
    // thread frees the context, lets the decoder go and ends, and the
    // renderer is deleted once it has. Without an application (it has
    // closed) the release waits for the thread instead.
    static std::shared_ptr<MpvImageRenderer> start(std::shared_ptr<mpv_handle> handle,
                                                   std::shared_ptr<MpvFrameSignal> frames);

    // Stops every renderer's thread and waits for it to end: each frees
    // mpv's context before it lets the decoder go, and the renderers already
    // released are deleted. The application runs this as it closes down, so
    // that no drawing thread is still inside mpv when the process ends; a
    // renderer still owned then draws nothing more.
    static void stopAll();

    // The video's display size, which images are drawn at (at most 1920
    // pixels wide); redraws the current frame when it changes.
    void setVideoSize(QSize size);
    // The latest image (null before the first); safe from any thread.
    QImage image() const;

private:
    MpvImageRenderer(std::shared_ptr<mpv_handle> handle, std::shared_ptr<MpvFrameSignal> frames);
    ~MpvImageRenderer() override;
    static void release(MpvImageRenderer *renderer);
    static void reap(MpvImageRenderer *renderer);
    void createContext();
    Q_INVOKABLE void drawFrame(bool force);
    // On the thread: frees the context, lets the decoder go, ends the thread.
    void stop();

    QThread *_thread;
    // Touched only on _thread.
    std::shared_ptr<mpv_handle> _handle;
    mpv_render_context *_context = nullptr;
    std::shared_ptr<MpvFrameSignal> _frames;
    mutable QMutex _mutex;
    QSize _videoSize;
    QImage _image;
};

} // namespace exam
