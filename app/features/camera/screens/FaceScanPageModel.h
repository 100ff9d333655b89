#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/camera/domain/CameraService.h"
#include "features/camera/domain/FaceScannerService.h"

#include <QPointer>

namespace exam {

// The narrow face scan page: opens the front camera once it is shown, lets
// the camera go when every target is done, and follows the application
// going inactive (the scanner releases the camera) and coming back (the
// camera opens again while targets are left). Keeps the camera holder and
// the scanner alive while the page lives.
class FaceScanPageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(exam::CameraService *camera READ camera CONSTANT)
    Q_PROPERTY(exam::FaceScannerService *scanner READ scanner CONSTANT)
public:
    explicit FaceScanPageModel(QObject *parent = nullptr);
    FaceScanPageModel(ProviderContainer *container, QObject *parent);

    CameraService *camera() const { return _camera; }
    FaceScannerService *scanner() const { return _scanner; }

    // The page's start, once after its first frame.
    Q_INVOKABLE void start();
    Q_INVOKABLE void startScan();
    void applicationStateChanged(Qt::ApplicationState state);

private:
    void scannerChanged();

    ProviderSubscription _cameraHold;
    ProviderSubscription _scannerHold;
    QPointer<CameraService> _camera;
    QPointer<FaceScannerService> _scanner;
};

} // namespace exam
