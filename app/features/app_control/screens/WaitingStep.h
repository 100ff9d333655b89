#pragma once

#include "core/providers/Acquire.h"
#include "core/providers/ProviderContainer.h"
#include "features/app_control/domain/WaitingStepRules.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace exam {

class Clock;
class EnvironmentService;
class EnvironmentSocketService;
class ExamProvider;
class Router;
class SessionCamera;
class SessionFaceModels;
class SessionFaceScanner;
class SessionVoiceDetector;
class Timer;

// The last narrow pre-exam step, where the exam starts. start() runs the
// session's sensing one step after another (the private live room, the face
// models, the front camera, face detection, voice detection), then polls the
// face and room keys every 10 s, the first time 10 s after the last step.
// A press acts on the keys as shown: with both successful it starts the exam
// and, when the server agrees, sends the exam-started report and goes on to
// the questions; a failed key sends the examinee back to the step that makes
// it. A refused start shows its sheet and polls again.
//
// QML makes it with no arguments; it takes the services from the
// application's container and holds the face scanner, the face models and
// the voice detector for as long as it lives.
class WaitingStep : public QObject
{
    Q_OBJECT
    Q_PROPERTY(exam::KeyMarkEnum::KeyMark faceMark READ faceMark NOTIFY keysChanged)
    Q_PROPERTY(exam::KeyMarkEnum::KeyMark roomMark READ roomMark NOTIFY keysChanged)
    Q_PROPERTY(QString faceSubtitle READ faceSubtitle NOTIFY keysChanged)
    Q_PROPERTY(QString roomTitle READ roomTitle NOTIFY keysChanged)
    Q_PROPERTY(QString roomSubtitle READ roomSubtitle NOTIFY keysChanged)
    // The room key's advice; empty when it gives none.
    Q_PROPERTY(QString roomSuggestions READ roomSuggestions NOTIFY keysChanged)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY keysChanged)
    Q_PROPERTY(bool canPress READ canPress NOTIFY keysChanged)
    // While the start request is under way.
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)

public:
    static constexpr int pollIntervalMs = 10'000;

    explicit WaitingStep(QObject *parent = nullptr);
    ~WaitingStep() override;

    // Runs the start-up sequence once; leave() stops it between two steps.
    Q_INVOKABLE void start();
    Q_INVOKABLE void press();
    // The step is gone: no further start-up step, poll or sheet.
    Q_INVOKABLE void leave();

    KeyMark faceMark() const;
    KeyMark roomMark() const;
    QString faceSubtitle() const;
    QString roomTitle() const;
    QString roomSubtitle() const;
    QString roomSuggestions() const;
    QString buttonLabel() const;
    bool canPress() const;
    bool starting() const { return _starting; }
    bool isPolling() const;

signals:
    void keysChanged();
    void startingChanged();
    // The room was scanned as often as allowed and its key failed.
    void trialLimitReached();
    // The server did not start the exam.
    void startRefused();

private:
    using Step = std::function<void(std::function<void()> next)>;

    void takeFromContainer();
    void runSteps(QList<Step> steps);
    void startPoll();
    void poll();
    void startExam();
    EnvironmentSocketService *socket() const;

    QPointer<Clock> _clock;
    QPointer<Router> _router;
    QPointer<ExamProvider> _exams;
    QPointer<SessionCamera> _camera;
    Acquire<EnvironmentService> _environment;
    // The session (and with it the live room it joins) while the step lives.
    std::shared_ptr<EnvironmentService> _heldEnvironment;
    ProviderSubscription _socket;
    ProviderSubscription _faceScanner;
    ProviderSubscription _faceModels;
    ProviderSubscription _voiceDetector;
    Timer *_poll = nullptr;
    bool _started = false;
    bool _left = false;
    bool _starting = false;
};

} // namespace exam
