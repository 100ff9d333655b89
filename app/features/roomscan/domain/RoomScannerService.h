#pragma once

#include "features/camera/domain/CameraState.h"
#include "features/environment/domain/ports/SessionRoomScanner.h"
#include "features/roomscan/domain/ImuState.h"
#include "features/roomscan/domain/ScanRoomState.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace exam {

class CameraService;
class Clock;
class ImuSensorService;
class RoomVideoCompressor;
class Timer;

// The room scan: while the examinee turns with the device it records a video
// through the camera holder, ticks off the orientation checkpoints from the
// motion sensors' pitch and flags a shaking device; at the end it compresses
// the video (silent, 2 frames per second) for the proctoring session's room
// upload. The scan's videos are its own: they go after a successful upload,
// on a reset and when the scanner is released, and the room's sound is never
// uploaded (a failed compression leaves no video to send).
class RoomScannerService : public exam::SessionRoomScanner
{
    Q_OBJECT
    Q_PROPERTY(exam::ScanRoomState state READ state NOTIFY stateChanged)
public:
    struct Wiring
    {
        QPointer<CameraService> camera;
        QPointer<ImuSensorService> motion;
        QPointer<RoomVideoCompressor> compressor;
        QPointer<Clock> clock;
        // Where the scan's videos go.
        QString videoFolder;
    };

    // How long a matched checkpoint shows as processing before it completes.
    static constexpr int captureMs = 300;
    // A shaking device stops the checkpoints from ticking...
    static constexpr double captureMotionLimit = 1.2;
    // ...and beyond this the page warns about it.
    static constexpr double unstableIntensity = 0.2;

    explicit RoomScannerService(Wiring wiring, QObject *parent = nullptr);

    const ScanRoomState &state() const { return _state; }

    // Each runs `done` once it has finished, however it ended.
    void startRoomScanning(std::function<void()> done = {});
    void stopRoomScanning(std::function<void()> done = {});
    void resetRoomScanning(const std::function<void()> &done = {});
    void startVideoRecording(std::function<void()> done = {});
    void stopVideoRecording(std::function<void()> done = {});
    // Removes every video of this scan from the disk (after its upload).
    void deleteVideos();

    // The first checkpoint, by id, that is not completed and holds the
    // motion state's angles; none while the device shakes too much.
    static std::optional<int> matchCheckpoint(const QList<RequiredImageVerifyEntity> &checkpoints, const ImuState &m);

    QString videoPath() const override { return _state.videoPath.value_or(QString()); }
    QList<std::optional<QByteArray>> checkpointImages() const override;
    void releaseScanner() override { release(); }
    void onDispose() override { release(); }

private:
    void setState(ScanRoomState next) { replaceState(_state, std::move(next)); }
    void cameraChanged();
    void motionChanged();
    void configureCameraForVideo();
    bool cameraReady() const;
    void checkOrientationForCapture(const ImuState &m);
    void captureImageForOrientation(int id, const ImuState &m);
    void setCheckpointStatus(int id, ImageVerifyStatus status);
    void startRecordingTimer();
    void stopRecordingTimer();
    void compressRecording(const QString &recorded, const std::function<void()> &done);
    // Clears the video fields after a failed stop.
    void clearVideo();
    // Stops whatever runs (timer, recording, compression), deletes the videos
    // and lets the camera go.
    void release();

    Wiring _wiring;
    ScanRoomState _state;
    CameraState _lastCamera;
    std::optional<ImuState> _lastMotion;
    Timer *_recordingTimer = nullptr;
    // Moves on at each reset: what a stop or a compression started before
    // then finds changed, it leaves alone.
    quint64 _scan = 0;
    // Every video file this scan made.
    QStringList _files;
};

} // namespace exam
