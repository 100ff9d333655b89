/*
 * Drives the room scan page over the camera, scanner, proctoring session and clock that the
 * provider container hands it. Construction takes holds on those providers and listens to the
 * session and to the motion state. start swaps whatever camera is open for the back camera, and
 * startScan begins the scan plus a one-second countdown whose run-out stops the scanner. send
 * uploads the result, then releases the camera before it either deletes the videos and moves on or
 * reports the failure. rescan resets the scanner and the count so the sequence can run again, and
 * application state changes free or reopen the camera.
 */
#include "features/roomscan/screens/RoomScanPageModel.h"

#include "core/localization/Translator.h"
#include "core/time/Clock.h"
#include "core/time/ClockProviders.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/roomscan/RoomscanProviders.h"
#include "features/roomscan/domain/ImuSensorService.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace exam {

RoomScanPageModel::RoomScanPageModel(QObject *parent)
    : RoomScanPageModel(ProviderContainer::current(), parent)
{
}

RoomScanPageModel::RoomScanPageModel(ProviderContainer *container, QObject *parent)
    : QObject(parent)
    , _container(container)
{
    // With no container the page holds nothing: every service pointer stays null and each action
    // below returns at its first guard.
    if (container) {
        // These holds keep the services alive for as long as the page lives.
        _cameraHold = container->watch(cameraServiceProvider);
        _modelsHold = container->watch(faceVerifyProviderProvider);
        _scannerHold = container->watch(roomScannerServiceProvider);
        // Each change of the session recomputes the sending flag.
        _environmentHold = container->listen(environmentServiceProvider, [this] { environmentChanged(); });
        _camera = qobject_cast<CameraService *>(container->readObject(cameraServiceProvider));
        _scanner = qobject_cast<RoomScannerService *>(container->readObject(roomScannerServiceProvider));
        _clock = container->read(clockProvider);
        // The scanner holds the motion service; the page only reads its state.
        if (_scanner)
            _motionHold = container->listen(imuSensorServiceProvider, [this] { motionChanged(); });
    }
    // Connected even without a container; applicationStateChanged then returns at once on the null
    // camera.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &RoomScanPageModel::applicationStateChanged);
}

RoomScanPageModel::~RoomScanPageModel()
{
    stopCountdown();
}

void RoomScanPageModel::start()
{
    if (!_camera)
        return;
    // Whatever camera another page left open goes first; the back camera
    // opens once the device had a moment to settle, if the page is still here.
    _camera->disposeCamera(std::function<void()>([self = QPointer(this)] {
        // The page may be destroyed before the old camera is disposed or before the delay ends;
        // the QPointer makes both callbacks do nothing then.
        if (!self || !self->_clock)
            return;
        self->_clock->callAfter(reopenDelayMs, self, [self] {
            if (self && self->_camera)
                self->_camera->initializeCamera(LensDirection::Back);
        });
    }));
}

void RoomScanPageModel::startScan()
{
    // Ignored while a scan or compression is under way, while a send is loading, or before the
    // camera is open.
    if (!_scanner || _scanner->state().inProccess || _sending)
        return;
    if (!_camera || !_camera->state().isCameraInitialized)
        return;
    _scanner->startRoomScanning();
    // A timer left from an earlier scan is dropped, so only one timer drives the countdown.
    stopCountdown();
    // Without a clock the scan starts, but nothing here counts down or stops it.
    if (!_clock)
        return;
    _countdownTimer = _clock->createTimer(this);
    _countdownTimer->setRepeating(true);
    connect(_countdownTimer, &Timer::timeout, this, &RoomScanPageModel::tick);
    _countdownTimer->start(1000);
}

void RoomScanPageModel::tick()
{
    // Worked count: from 15, each tick lowers it, so the 15th tick reaches 0 and makes finished
    // true; the 16th tick finds it below 1, drops the timer and stops the scanner. startScan does
    // not reset the count; rescan does.
    if (_countdown < 1) {
        stopCountdown();
        if (_scanner)
            _scanner->stopRoomScanning();
        return;
    }
    --_countdown;
    emit countdownChanged();
}

void RoomScanPageModel::stopCountdown()
{
    // deleteLater rather than delete, since this runs inside the timer's own timeout when called
    // from tick; clearing the pointer makes a second call a no-op.
    if (!_countdownTimer)
        return;
    _countdownTimer->stop();
    _countdownTimer->deleteLater();
    _countdownTimer = nullptr;
}

void RoomScanPageModel::rescan()
{
    // A send in progress keeps its scan; otherwise the timer, the scanner and the count go back to
    // a fresh scanSeconds.
    if (_sending)
        return;
    stopCountdown();
    if (_scanner)
        _scanner->resetRoomScanning();
    _countdown = scanSeconds;
    emit countdownChanged();
    // The send released the camera; the next start opens it again.
    if (_camera && !_camera->state().isCameraInitialized)
        _camera->initializeCamera(LensDirection::Back);
}

void RoomScanPageModel::send()
{
    auto *environment = _environmentHold.get<EnvironmentService>();
    // Only one send at a time, only after the countdown has run out, and only while the session is
    // not already loading.
    if (!environment || _sendInFlight || _sending || !finished())
        return;
    _sendInFlight = true;
    QPointer<RoomScanPageModel> self(this);
    // Progress as a percentage: 512 of 2048 bytes gives 25.0; a total of zero or less is skipped,
    // so there is no division by zero.
    const auto progress = [self](qint64 sent, qint64 total) {
        if (!self || total <= 0)
            return;
        self->_uploadProgress = double(sent) / double(total) * 100.0;
        emit self->uploadProgressChanged();
    };
    environment->roomVerifyExam(_cancelToken.data(), progress, [self](const Result<FaceVerifyResponseModel> &answer) {
        if (!self)
            return;
        // The answer is handled only after the camera is disposed, so the next route finds it
        // released; the in-flight flag is cleared first, so a failed send can be pressed again.
        const auto finish = [self, answer] {
            if (!self)
                return;
            self->_sendInFlight = false;
            if (answer.isLeft()) {
                emit self->sendFailed(answer.left());
                return;
            }
            // On success the scanner's videos are deleted before the session moves on to its next
            // route.
            if (self->_scanner)
                self->_scanner->deleteVideos();
            if (auto *env = self->_environmentHold.get<EnvironmentService>())
                env->nextRouterManage();
        };
        if (self->_camera)
            self->_camera->disposeCamera(std::function<void()>(finish));
        else
            finish();
    });
}

void RoomScanPageModel::cancelSend()
{
    // The running request's token is cancelled with the translated text, and a fresh token
    // replaces it so the next send does not start out cancelled.
    _cancelToken->cancel(Translator::instance().t(u"roomScan.sendCancelled"_s));
    _cancelToken = CancelToken::create();
}

void RoomScanPageModel::environmentChanged()
{
    auto *environment = _environmentHold.get<EnvironmentService>();
    // The page counts as sending exactly while the session reports LOADING; the signal fires only
    // on a change.
    const bool sending = environment && environment->status() == ResponseStatus::LOADING;
    if (sending == _sending)
        return;
    _sending = sending;
    emit sendingChanged();
}

void RoomScanPageModel::motionChanged()
{
    const ImuSensorService *motion = _motionHold.get<ImuSensorService>();
    // Only the motion service's error status gives a text; any other status, or no service, clears
    // it.
    const QString problem = motion && motion->state().status == ImuStatus::Error
                                ? Translator::instance().t(u"roomScan.noMotionSensors"_s)
                                : QString();
    if (problem == _sensorProblem)
        return;
    _sensorProblem = problem;
    emit sensorProblemChanged();
}

void RoomScanPageModel::applicationStateChanged(Qt::ApplicationState state)
{
    if (!_camera)
        return;
    // Going inactive releases the camera; coming back reopens the back camera only while some
    // checkpoint is not yet completed.
    if (state == Qt::ApplicationInactive)
        _camera->disposeCamera(std::function<void()>([] {}));
    else if (state == Qt::ApplicationActive && _scanner && !_scanner->state().allCompleted())
        _camera->initializeCamera(LensDirection::Back);
}

} // namespace exam
