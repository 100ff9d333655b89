/*
 * Runs the face scan page's flow through the provider container. start prepares the face models,
 * fetchTemplates then asks for the user's face embeddings, and only after that answer is the front
 * camera opened. The scanner provider is listened to, and once its targets are all complete,
 * scannerChanged stops the live feed, lets the camera go and starts following the environment
 * service, whose loading state becomes processing. Application state changes release the scanner
 * or reopen the camera.
 */
#include "features/camera/screens/FaceScanPageModel.h"

#include "core/localization/Translator.h"
#include "core/logging/Logger.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"
#include "shared/inference/InferenceRuntimeCheck.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace exam {

FaceScanPageModel::FaceScanPageModel(QObject *parent)
    : FaceScanPageModel(ProviderContainer::current(), parent)
{
}

FaceScanPageModel::FaceScanPageModel(ProviderContainer *container, QObject *parent)
    : QObject(parent)
    , _container(container)
{
    // With no container the page holds nothing: camera and scanner stay null and the steps below
    // return early.
    if (container) {
        // The subscriptions are kept in members so these providers stay alive for the page's
        // lifetime.
        _modelsHold = container->watch(faceVerifyProviderProvider);
        _userHold = container->watch(userProviderProvider);
        _cameraHold = container->watch(cameraServiceProvider);
        // Each change of the scanner provider runs scannerChanged.
        _scannerHold = container->listen(faceScannerServiceProvider, [this] { scannerChanged(); });
        _camera = qobject_cast<CameraService *>(container->readObject(cameraServiceProvider));
        _scanner = qobject_cast<FaceScannerService *>(container->readObject(faceScannerServiceProvider));
    }
    // Connected whatever the container, so leaving and resuming the app reach the scanner and
    // camera whenever they exist.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &FaceScanPageModel::applicationStateChanged);
}

void FaceScanPageModel::start()
{
    SessionFaceModels *models = _container ? _container->read(faceVerifyProviderProvider) : nullptr;
    if (!models)
        return;
    // The callback guards with QPointer, since loading can outlast the page.
    models->prepareModels([self = QPointer(this)](const Result<Unit> &loaded) {
        if (!self)
            return;
        if (loaded.isRight()) {
            self->fetchTemplates();
            return;
        }
        logger().warning(u"Face models did not load: "_s + loaded.left());
        // The failure text is set before the runtime probe, so the probe's text, if any, is
        // appended on a new line.
        self->_failure = Translator::instance().t(u"face_scan.models_failed"_s);
        // When the runtime itself is what fails (its library or, on
        // Windows, the Visual C++ runtime missing), the page says what is
        // missing and how to get it.
        const InferenceRuntimeCheck *check = self->_container ? self->_container->read(inferenceRuntimeCheckProvider)
                                                              : nullptr;
        if (check) {
            // probe() gives a callable; its result converts to true only when there is a problem
            // to report.
            if (const RuntimeProblem problem = check->probe()())
                self->_failure += u"\n"_s + problem.text();
        }
        emit self->failureChanged();
    });
}

void FaceScanPageModel::fetchTemplates()
{
    UserProvider *user = _container ? _container->read(userProviderProvider) : nullptr;
    if (!user)
        return;
    // The answer is not examined: without templates the camera still opens.
    user->getMyFaceEmbeddings([self = QPointer(this)](const Result<QList<FaceEmbeddingModel>> &) {
        if (self && self->_camera)
            self->_camera->initializeCamera(LensDirection::Front);
    });
}

void FaceScanPageModel::startScan()
{
    if (_scanner)
        _scanner->startLiveFeed();
}

void FaceScanPageModel::scannerChanged()
{
    // Runs on every scanner change, but does nothing until each target is complete.
    if (!_scanner || !_scanner->state().verifyImageEntity.isComplete())
        return;
    // isActive keeps repeated completions from listening to the environment twice.
    if (_container && !_environmentHold.isActive())
        _environmentHold = _container->listen(environmentServiceProvider, [this] { environmentChanged(); });
    // Called at once so processing reflects the environment's current status, not only its next
    // change.
    environmentChanged();
    _scanner->stopLiveFeed();
    if (_camera)
        _camera->disposeCamera(std::function<void()>([] {}));
}

void FaceScanPageModel::environmentChanged()
{
    EnvironmentService *environment = _container ? _container->read(environmentServiceProvider) : nullptr;
    const bool processing = environment && environment->status() == ResponseStatus::LOADING;
    // Only an actual change raises processingChanged.
    if (processing == _processing)
        return;
    _processing = processing;
    emit processingChanged();
}

void FaceScanPageModel::applicationStateChanged(Qt::ApplicationState state)
{
    // Going inactive releases the scanner and ignores the result. Coming back opens the front
    // camera only while targets remain, so a finished scan stays closed.
    if (state == Qt::ApplicationInactive && _scanner)
        _scanner->releaseScanner([](const Result<Unit> &) {});
    else if (state == Qt::ApplicationActive && _camera && _scanner && !_scanner->state().verifyImageEntity.isComplete())
        _camera->initializeCamera(LensDirection::Front);
}

} // namespace exam
