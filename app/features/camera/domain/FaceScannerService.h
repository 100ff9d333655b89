#pragma once

#include "features/camera/domain/CameraState.h"
#include "features/camera/domain/FaceScannerState.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace exam {

class CameraService;
class Clock;

// Watches the examinee's face through the front camera: follows the camera
// holder, samples the open front camera's frames (at most one a second
// while only detecting, one every 100 ms while scanning) and hands them to
// the face detector. Holds the scan's capture targets.
class FaceScannerService : public exam::SessionFaceScanner
{
    Q_OBJECT
    Q_PROPERTY(exam::FaceScannerState state READ state NOTIFY stateChanged)
public:
    using DetectorFactory = std::function<FaceDetector *(QObject *parent)>;

    // Gaps between the frames each mode looks at, in milliseconds.
    static constexpr int detectionGapMs = 1000;
    static constexpr int scanningGapMs = 100;
    // Pause between stopping a running frame stream and starting the next.
    static constexpr int restartPauseMs = 200;

    FaceScannerService(CameraService *camera, Clock *clock, DetectorFactory detectors, QObject *parent = nullptr);
    ~FaceScannerService() override;

    const FaceScannerState &state() const { return _state; }

    // Samples the camera once a second for a face; `done` runs once the
    // stream runs (or could not start).
    void startFaceDetectionOnly(std::function<void()> done = {});
    // Starts scanning; nothing when a scan runs already.
    Q_INVOKABLE void startLiveFeed();
    Q_INVOKABLE void stopLiveFeed();
    // Stops scanning, drops the detector and lets the camera go.
    void releaseScanner(SessionDone done) override;
    void onDispose() override;

private:
    enum class Mode { DetectionOnly, Scanning };

    void setState(FaceScannerState next) { replaceState(_state, std::move(next)); }
    void cameraChanged();
    void startStream(Mode mode, const std::function<void(const QString &error)> &done);
    void onFrame(Mode mode, const QImage &frame);
    void runDetection(const QImage &frame);
    void dropDetector(bool close);

    QPointer<CameraService> _camera;
    QPointer<Clock> _clock;
    DetectorFactory _detectors;
    FaceScannerState _state;
    CameraState _lastCamera;
    std::optional<qint64> _lastFrameMs;
    bool _detecting = false;
    bool _starting = false;
    // Each start takes a number; a start that a later one overtook ends quietly.
    quint64 _generation = 0;
    bool _disposed = false;
};

} // namespace exam
