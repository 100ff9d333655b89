#pragma once

#include <QSize>
#include <QString>

namespace exam {

// How a room captures, encodes and reconnects. The defaults suit a proctored
// exam: modest camera quality, few frames per second for screen share.
struct LiveRoomOptions
{
    QSize cameraCaptureSize{1280, 720};
    int cameraCaptureFps = 15;
    int cameraMaxFps = 10;
    int cameraMaxBitrate = 240000;
    QSize screenCaptureSize{1920, 1080};
    int screenMaxFps = 5;
    int screenMaxBitrate = 960000;
    QString audioTrackName = QStringLiteral("microphone");
    bool audioDtx = true;
    int audioBitrate = 48000;
    // Redundant audio (RED): each packet carries the frame before it too, so
    // that one lost packet costs no sound. Both rooms offer it; to a server
    // that does not take it they send plain Opus.
    bool audioRed = true;
    // Video in several layers (simulcast) where the engine can: the room over
    // LiveKit's SDK core; the GStreamer room always sends one layer.
    bool simulcast = false;
    // Filtering out low rumble from the microphone, where the engine has a
    // switch for it (GStreamer's webrtcdsp; LiveKit's SDK core has none).
    bool highPassFilter = false;
    // Accepted for callers that set them; with a single layer per track
    // there is nothing for them to adapt.
    bool adaptiveStream = true;
    bool dynacast = true;
    bool autoSubscribe = true;
    int reconnectAttempts = 10;
    int reconnectDelayMs = 300;
    int maxReconnectDelayMs = 5000;
    // The GStreamer element that plays remote audio ("fakesink" to discard).
    QString audioOutput = QStringLiteral("autoaudiosink");
};

} // namespace exam
