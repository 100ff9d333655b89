#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/camera/domain/CameraService.h"
#include "features/camera/domain/FaceScannerService.h"

#include <QPointer>

namespace exam {

// The narrow face scan page: prepares the face models, fetches the signed-in
// user's face templates, then opens the front camera; lets the camera go
// when every target is done, and follows the application going inactive
// (the scanner releases the camera) and coming back (the camera opens again
// while targets are left). Keeps the models, the user's face images, the
// camera holder and the scanner alive while the page lives, and the
// proctoring session once every target is done (its work is what the
// "processing" button waits for).
class FaceScanPageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(exam::CameraService *camera READ camera CONSTANT)
    Q_PROPERTY(exam::FaceScannerService *scanner READ scanner CONSTANT)
    Q_PROPERTY(bool processing READ processing NOTIFY processingChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
public:
    explicit FaceScanPageModel(QObject *parent = nullptr);
    FaceScanPageModel(ProviderContainer *container, QObject *parent);

    CameraService *camera() const { return _camera; }
    FaceScannerService *scanner() const { return _scanner; }
    // Whether the proctoring session is busy.
    bool processing() const { return _processing; }
    // Why the page cannot go on (the face models did not load); empty until then.
    QString failure() const { return _failure; }

    // The page's start, once after its first frame. A failed model load ends
    // it: no templates are fetched and the camera stays closed.
    Q_INVOKABLE void start();
    Q_INVOKABLE void startScan();
    void applicationStateChanged(Qt::ApplicationState state);

signals:
    void processingChanged();
    void failureChanged();

private:
    void scannerChanged();
    void fetchTemplates();
    void environmentChanged();

    QPointer<ProviderContainer> _container;
    ProviderSubscription _modelsHold;
    ProviderSubscription _userHold;
    ProviderSubscription _cameraHold;
    ProviderSubscription _scannerHold;
    ProviderSubscription _environmentHold;
    QPointer<CameraService> _camera;
    QPointer<FaceScannerService> _scanner;
    bool _processing = false;
    QString _failure;
};

} // namespace exam
