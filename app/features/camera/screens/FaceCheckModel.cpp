/*
 * Drives the desktop face page. enter and requestPermission settle the camera permission by
 * callback. pressScan moves the scan through its states and raises the pulse signals the page
 * animates by. The three check marks reach their end only through confirmWithSample, which
 * updateProgress turns into the Scaned state.
 */
#include "features/camera/screens/FaceCheckModel.h"

#include "core/providers/ProviderContainer.h"
#include "features/camera/CameraProviders.h"

namespace exam {

FaceCheckModel::FaceCheckModel(QObject *parent)
    : FaceCheckModel(
        ProviderContainer::current() ? ProviderContainer::current()->read(devicePermissionsProvider) : nullptr, parent)
{
}

FaceCheckModel::FaceCheckModel(DevicePermissions *permissions, QObject *parent)
    : QObject(parent)
    , _permissions(permissions)
{
}

void FaceCheckModel::enter()
{
    // Without a service nothing changes and permissionGranted stays false.
    if (!_permissions)
        return;
    QPointer<FaceCheckModel> self(this);
    _permissions->status(PermissionDevice::Camera, [self](PermissionStatus status) {
        if (!self)
            return;
        if (status == PermissionStatus::Granted) {
            self->_granted = true;
            emit self->changed();
        } else {
            // Any status but Granted goes straight to the request.
            self->requestPermission();
        }
    });
}

void FaceCheckModel::requestPermission()
{
    if (!_permissions)
        return;
    QPointer<FaceCheckModel> self(this);
    _permissions->request(PermissionDevice::Camera, [self](PermissionStatus status) {
        if (!self)
            return;
        self->_granted = status == PermissionStatus::Granted;
        self->_missing = status == PermissionStatus::PermanentlyDenied;
        emit self->changed();
        // Denied asks the page to explain the permission. A lasting refusal is taken as no camera
        // at all, matching cameraMissing, which is set from the same status just above.
        if (status == PermissionStatus::Denied)
            emit self->permissionDialogWanted();
        else if (status == PermissionStatus::PermanentlyDenied)
            emit self->noCameraFound();
    });
}

void FaceCheckModel::confirmWithSample()
{
    emit pulseStopped();
    _checks = 3;
    updateProgress();
}

void FaceCheckModel::updateProgress()
{
    // Three checks (progress 1.0, 100 percent) complete the scan.
    if (_checks == 3) {
        _scan = ScanState::Scaned;
        emit pulseStopped();
    }
    emit changed();
}

void FaceCheckModel::pressScan()
{
    switch (_scan) {
    case ScanState::Scaning:
        emit pulseStopped();
        _scan = ScanState::DontScan;
        emit changed();
        break;
    case ScanState::Scaned:
        emit faceStepDone();
        break;
    case ScanState::None:
    case ScanState::DontScan:
        // faceCount() returns 0 here, so from None or DontScan the press leaves everything as it
        // is.
        if (faceCount() == 0)
            break;
        // A new scan starts its checks from zero.
        _checks = 0;
        _scan = ScanState::Scaning;
        emit pulseStarted();
        emit changed();
        break;
    }
}

} // namespace exam
