#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/camera/domain/CameraService.h"
#include "features/roomscan/domain/RoomScannerService.h"
#include "shared/http/CancelToken.h"

#include <QPointer>
#include <QSharedPointer>

namespace exam {

class Clock;
class ImuSensorService;
class Timer;

// The room scan page: opens the back camera, starts the scan and counts
// down its 15 seconds, stops it when the count has run out, and sends the
// compressed video through the proctoring session, with its progress and a
// cancel. Follows the application going inactive (the camera is let go) and
// coming back (the back camera opens again while checkpoints are left).
// Keeps the camera holder, the scanner, the proctoring session and the face
// models alive while the page lives.
class RoomScanPageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(exam::CameraService *camera READ camera CONSTANT)
    Q_PROPERTY(exam::RoomScannerService *scanner READ scanner CONSTANT)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    // The countdown has run out: the scan stops or has stopped.
    Q_PROPERTY(bool finished READ finished NOTIFY countdownChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(double uploadProgress READ uploadProgress NOTIFY uploadProgressChanged)
    // Why the device's turn is not followed (no motion sensors); empty
    // while the sensors work or have not started.
    Q_PROPERTY(QString sensorProblem READ sensorProblem NOTIFY sensorProblemChanged)
public:
    static constexpr int scanSeconds = 15;
    // The camera the page finds open is let go first; the back camera opens
    // this long after.
    static constexpr int reopenDelayMs = 500;

    explicit RoomScanPageModel(QObject *parent = nullptr);
    RoomScanPageModel(ProviderContainer *container, QObject *parent);
    ~RoomScanPageModel() override;

    CameraService *camera() const { return _camera; }
    RoomScannerService *scanner() const { return _scanner; }
    int countdown() const { return _countdown; }
    bool finished() const { return _countdown < 1; }
    bool sending() const { return _sending; }
    double uploadProgress() const { return _uploadProgress; }
    QString sensorProblem() const { return _sensorProblem; }

    // The page's start, once after its first frame.
    Q_INVOKABLE void start();
    Q_INVOKABLE void startScan();
    Q_INVOKABLE void rescan();
    Q_INVOKABLE void send();
    Q_INVOKABLE void cancelSend();
    void applicationStateChanged(Qt::ApplicationState state);

signals:
    void countdownChanged();
    void sendingChanged();
    void uploadProgressChanged();
    void sensorProblemChanged();
    // A send failed (or was cancelled): its text, for the snack bar.
    void sendFailed(const QString &text);

private:
    void tick();
    void stopCountdown();
    void environmentChanged();
    void motionChanged();

    QPointer<ProviderContainer> _container;
    ProviderSubscription _cameraHold;
    ProviderSubscription _scannerHold;
    ProviderSubscription _environmentHold;
    ProviderSubscription _modelsHold;
    ProviderSubscription _motionHold;
    QPointer<CameraService> _camera;
    QPointer<RoomScannerService> _scanner;
    QPointer<Clock> _clock;
    Timer *_countdownTimer = nullptr;
    QSharedPointer<CancelToken> _cancelToken = CancelToken::create();
    int _countdown = scanSeconds;
    bool _sending = false;
    // From the press of send until its answer has been handled.
    bool _sendInFlight = false;
    double _uploadProgress = 0;
    QString _sensorProblem;
};

} // namespace exam
