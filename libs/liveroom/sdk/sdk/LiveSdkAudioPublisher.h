#pragma once

#include "capture/LiveAudioCapture.h"
#include "sdk/LiveSdkTrackPublisher.h"

#include <QHash>

#include <functional>
#include <memory>

namespace exam {

// A microphone track: the capture's 10-ms chunks go to the SDK's audio
// source, which cleans them (echo cancellation, noise suppression, gain
// control) and encodes them as Opus.
class LiveSdkAudioPublisher : public LiveSdkTrackPublisher
{
    Q_OBJECT

public:
    using CaptureFactory = std::function<std::unique_ptr<LiveAudioCapture>()>;

    LiveSdkAudioPublisher(LiveFfiClient *client, CaptureFactory makeCapture, QObject *parent);
    ~LiveSdkAudioPublisher() override;

    bool open(const QString &name, QString *error) override;
    bool resume(QString *error) override;
    void pause() override;

private:
    void send(const QByteArray &samples);
    void onEvent(const livekit::proto::FfiEvent &event);

    CaptureFactory _makeCapture;
    std::unique_ptr<LiveAudioCapture> _capture;
    // Chunks the SDK has been handed but not yet taken, by request id: it
    // reads them after the request returns.
    QHash<quint64, QByteArray> _inFlight;
    bool _warned = false;
};

} // namespace exam
