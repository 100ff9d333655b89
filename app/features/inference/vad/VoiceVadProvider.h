#pragma once

#include "core/either/Either.h"
#include "features/environment/data/CreateDeviceReportDto.h"
#include "features/environment/data/ReportModel.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "features/inference/vad/VoiceVadState.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace exam {

class Clock;
class Timer;

// Listens to the microphone during the exam and reports a noisy room: every
// chunk of the 16 kHz mono stream goes through the voice detector, and a new
// detection sends a ROOM_TOO_NOISY report when the last one went more than
// 5000 ms ago by the device's wall clock (the first detection always).
//
// A detection counts only when the previous chunk was not one, so continuous
// speech counts every second chunk: about one report every five seconds.
//
// The detector runs on the UI thread: a 512-sample window (32 ms of audio)
// costs about 0.1 ms on one core (bench/inference), well below what a
// hand-off to another thread would be worth.
class VoiceVadProvider : public SessionVoiceDetector
{
    Q_OBJECT
    Q_PROPERTY(exam::VoiceVadState state READ state NOTIFY stateChanged)
public:
    static constexpr qint64 reportIntervalMs = 5000;
    static constexpr int amplitudeIntervalMs = 300;

    using DetectorDone = std::function<void(const Result<std::shared_ptr<VoiceDetector>> &)>;
    // Creates the detector (finding and loading its model), or says why not.
    using DetectorFactory = std::function<void(DetectorDone)>;
    // Sends a device report through the session; the answer is not looked at.
    using ReportSender =
        std::function<void(const CreateDeviceReportDto &, std::function<void(const Result<ReportModel> &)>)>;

    // Takes `recorder` over.
    VoiceVadProvider(MicrophoneRecorder *recorder, DetectorFactory createDetector, ReportSender sendReport,
                     Clock *clock, QObject *parent = nullptr);
    ~VoiceVadProvider() override;

    const VoiceVadState &state() const { return _state; }

    // Creates the detector (the first time) and starts listening. A detector
    // that cannot be created fails `done`, and the next call tries again;
    // no permission or no PCM support ends quietly with success.
    void startRecord(std::function<void(const Result<Unit> &)> done = {});
    // Stops the recorder; the detector and the tick stay.
    void stop(std::function<void()> done = {});
    void stopDetector(SessionDone done) override;
    void startDetector(SessionDone done) override;
    void onDispose() override;

private:
    void listen();
    void process(const QByteArray &chunk);
    void startTimer();
    void update(const std::function<void(VoiceVadState &)> &change);

    QPointer<MicrophoneRecorder> _recorder;
    DetectorFactory _createDetector;
    ReportSender _sendReport;
    QPointer<Clock> _clock;
    Timer *_tick = nullptr;
    qint64 _lastReportMs = 0;
    bool _disposed = false;
    // Callers waiting while the detector is being created.
    QList<std::function<void(const Result<Unit> &)>> _creating;
    VoiceVadState _state;
};

} // namespace exam
