#pragma once

#include "core/providers/Acquire.h"
#include "features/environment/data/SendExpulsionWarningResponseModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace exam {

class Clock;
class EnvironmentService;
class Router;

// The examinee's session inside the narrow-window exam shell. It starts when
// a narrow shell shows one of the exam's own steps and lasts while the
// shell's pages hold one, whatever frame the window's width shows them in:
// moving between steps, widening and narrowing the window neither start the
// socket again nor send a second entered report. The other pages the shell
// wraps (tickets, the security screens, the model download) are no part of
// an exam: they neither start nor hold it. Leaving the exam's steps (or the
// application's end) ends it and lets go of the session's services.
//
// Start: the environment socket for the selected exam, then the entered
// report, then (500 ms after its answer, while a narrow shell shows) the
// full-screen mode. Each step after a wait first checks that the session
// still runs.
class ExamShellSession : public QObject
{
    Q_OBJECT
public:
    struct Wiring
    {
        Acquire<EnvironmentService> environment;
        // The other services the shell keeps alive while the session runs
        // (socket, live room, camera, face models, face scanner, voice).
        QList<std::function<std::shared_ptr<void>()>> services;
        QPointer<Router> router;
        QPointer<Clock> clock;
        // Hides the system bars; a desktop window has none.
        std::function<void()> hideSystemBars;
    };

    static constexpr int settleMs = 500;

    explicit ExamShellSession(Wiring wiring, QObject *parent = nullptr);
    ~ExamShellSession() override;

    bool isRunning() const { return _running; }

    // Whether the route of that name is one of the exam's own steps.
    static bool isExamStep(const QString &routeName);

    // A narrow shell shows; while one does, an exam step starts the session.
    void attach();
    // A narrow shell is gone (a step changed, or the window widened).
    void detach();

    // The application went to the background or came back: the paused and
    // resumed reports, not awaited. A return without a pause seen first (the
    // desktop's first activation) sends nothing.
    void applicationStateChanged(Qt::ApplicationState state);

    // The exit sheet's "yes": the safe exit, then home. The exit completes
    // even when a step of it fails (the VPN stop has no channel on a
    // desktop); `done` runs after the navigation.
    void exitExam(std::function<void()> done = {});

signals:
    void runningChanged();
    // A proctor's warning or expulsion for this examinee while the session
    // runs; those addressed to others never come here.
    void warningReceived(const exam::SendExpulsionWarningResponseModel &warning);

private:
    bool shellHoldsAnExamStep() const;
    void start();
    void end();
    void onRouterChanged();
    void onExpulsion();
    bool stillRunning(quint64 generation) const { return _running && _generation == generation; }

    Wiring _wiring;
    std::shared_ptr<EnvironmentService> _service;
    QList<std::shared_ptr<void>> _held;
    QMetaObject::Connection _expulsion;
    QMetaObject::Connection _warnings;
    int _attached = 0;
    bool _running = false;
    bool _paused = false;
    quint64 _generation = 0;
};

} // namespace exam
