#pragma once

#include "capture/LiveVideoCapture.h"
#include "sdk/LiveSdkTrackPublisher.h"

#include <QElapsedTimer>
#include <QSize>

#include <functional>
#include <memory>

namespace exam {

// A camera or screen track: each frame or picture of the capture goes to the
// SDK's video source (as I420, NV12 or 32-bit RGB as the capture gives it,
// through RGBA otherwise), which encodes it.
class LiveSdkVideoPublisher : public LiveSdkTrackPublisher
{
    Q_OBJECT

public:
    using CaptureFactory = std::function<std::unique_ptr<LiveVideoCapture>()>;

    LiveSdkVideoPublisher(LiveFfiClient *client, QSize resolution, CaptureFactory makeCapture, QObject *parent);
    ~LiveSdkVideoPublisher() override;

    bool open(const QString &name, QString *error) override;
    bool resume(QString *error) override;
    void pause() override;
    qint64 framesSent() const { return _framesSent; }

private:
    void send(const QVideoFrame &frame);
    void sendImage(const QImage &image);
    // The request's capture part, for this track's source at this moment.
    livekit::proto::CaptureVideoFrameRequest *captureRequest(livekit::proto::FfiRequest &request) const;
    void submit(const livekit::proto::FfiRequest &request);

    QSize _resolution;
    CaptureFactory _makeCapture;
    std::unique_ptr<LiveVideoCapture> _capture;
    QElapsedTimer _clock;
    qint64 _framesSent = 0;
    bool _warned = false;
};

} // namespace exam
