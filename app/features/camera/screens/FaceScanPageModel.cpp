#include "features/camera/screens/FaceScanPageModel.h"

#include "features/environment/EnvironmentProviders.h"

#include <QGuiApplication>

namespace exam {

FaceScanPageModel::FaceScanPageModel(QObject *parent)
    : FaceScanPageModel(ProviderContainer::current(), parent)
{
}

FaceScanPageModel::FaceScanPageModel(ProviderContainer *container, QObject *parent)
    : QObject(parent)
{
    if (container) {
        _cameraHold = container->watch(cameraServiceProvider);
        _scannerHold = container->listen(faceScannerServiceProvider, [this] { scannerChanged(); });
        _camera = qobject_cast<CameraService *>(container->readObject(cameraServiceProvider));
        _scanner = qobject_cast<FaceScannerService *>(container->readObject(faceScannerServiceProvider));
    }
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &FaceScanPageModel::applicationStateChanged);
}

void FaceScanPageModel::start()
{
    if (_camera)
        _camera->initializeCamera(LensDirection::Front);
}

void FaceScanPageModel::startScan()
{
    if (_scanner)
        _scanner->startLiveFeed();
}

void FaceScanPageModel::scannerChanged()
{
    if (!_scanner || !_scanner->state().verifyImageEntity.isComplete())
        return;
    _scanner->stopLiveFeed();
    if (_camera)
        _camera->disposeCamera(std::function<void()>([] {}));
}

void FaceScanPageModel::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationInactive && _scanner)
        _scanner->releaseScanner([](const Result<Unit> &) {});
    else if (state == Qt::ApplicationActive && _camera && _scanner && !_scanner->state().verifyImageEntity.isComplete())
        _camera->initializeCamera(LensDirection::Front);
}

} // namespace exam
