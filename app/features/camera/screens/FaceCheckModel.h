#pragma once

#include "features/camera/domain/DevicePermissions.h"

#include <QPointer>

#include <algorithm>

namespace exam {

// The desktop face page: the camera permission, the three check marks and
// their progress, and the scan's state as its button moves it.
class FaceCheckModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool permissionGranted READ permissionGranted NOTIFY changed)
    // The last look found no camera on the machine.
    Q_PROPERTY(bool cameraMissing READ cameraMissing NOTIFY changed)
    Q_PROPERTY(int checks READ checks NOTIFY changed)
    Q_PROPERTY(qreal progress READ progress NOTIFY changed)
    Q_PROPERTY(int progressPercent READ progressPercent NOTIFY changed)
    Q_PROPERTY(ScanState scanState READ scanState NOTIFY changed)
    Q_PROPERTY(int faceCount READ faceCount NOTIFY changed)
public:
    enum class ScanState {
        None,
        Scaning,
        DontScan,
        Scaned,
    };
    Q_ENUM(ScanState)

    explicit FaceCheckModel(QObject *parent = nullptr);
    explicit FaceCheckModel(DevicePermissions *permissions, QObject *parent = nullptr);

    bool permissionGranted() const { return _granted; }
    bool cameraMissing() const { return _missing; }
    int checks() const { return _checks; }
    qreal progress() const { return _checks / 3.0; }
    int progressPercent() const { return int(std::clamp(progress() * 100, 0.0, 100.0)); }
    ScanState scanState() const { return _scan; }
    // Nothing on the desktop finds a face.
    int faceCount() const { return 0; }

    // On entry: a granted permission is taken as it is, else asked for.
    Q_INVOKABLE void enter();
    Q_INVOKABLE void requestPermission();
    // All three check marks without a camera.
    Q_INVOKABLE void confirmWithSample();
    Q_INVOKABLE void pressScan();

signals:
    void changed();
    void permissionDialogWanted();
    // The machine has no camera. A desktop grants the camera by having one
    // (its only lasting refusal means there is none), so no settings page
    // can help: the page says so and lets the examinee look again once one
    // is plugged in.
    void noCameraFound();
    void pulseStarted();
    void pulseStopped();
    // The confirmed scan's "continue": the face step is done.
    void faceStepDone();

private:
    void updateProgress();

    QPointer<DevicePermissions> _permissions;
    bool _granted = false;
    bool _missing = false;
    int _checks = 0;
    ScanState _scan = ScanState::None;
};

} // namespace exam
