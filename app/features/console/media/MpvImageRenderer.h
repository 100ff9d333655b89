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
    // The last owner's release frees the context on the thread and lets the
    // thread end there, without waiting for it.
    static std::shared_ptr<MpvImageRenderer> start(std::shared_ptr<mpv_handle> handle,
                                                   std::shared_ptr<MpvFrameSignal> frames);

    // The video's display size, which images are drawn at (at most 1920
    // pixels wide); redraws the current frame when it changes.
    void setVideoSize(QSize size);
    // The latest image (null before the first); safe from any thread.
    QImage image() const;

private:
    MpvImageRenderer(std::shared_ptr<mpv_handle> handle, std::shared_ptr<MpvFrameSignal> frames);
    void createContext();
    Q_INVOKABLE void drawFrame(bool force);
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
