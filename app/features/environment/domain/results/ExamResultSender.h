#pragma once

#include "core/either/Either.h"
#include "core/providers/Acquire.h"
#include "core/providers/ProviderContainer.h"
#include "features/environment/domain/results/PendingReportFile.h"
#include "features/exam/domain/ExamSessionHooks.h"
#include "shared/connectivity/ConnectivityState.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

namespace exam {

class Clock;
class EnvironmentRepository;
class Timer;

// Delivers one user's exam results: every report is written to the user's
// file before it is sent, sent one at a time, oldest first, and taken out of
// the file only when the service has accepted it. A failed send is tried
// again after 2 s, then after twice the last wait up to a minute, and at
// once when the service becomes reachable again. A report the service
// refuses for good (isRefusal()) is not tried again: it moves to the user's
// file of refused reports, so it is neither lost nor sent once more. It
// sends only while its user is signed in (active); a report already on its
// way when the user signs out still gets its answer, so it is never sent
// twice.
class ExamResultSender : public QObject
{
    Q_OBJECT
public:
    using Outcome = ExamSessionHooks::ReportOutcome;
    using Attempt = std::function<void(Outcome)>;

    static constexpr int firstRetryMs = 2000;
    static constexpr int longestRetryMs = 60'000;

    struct Wiring
    {
        Acquire<EnvironmentRepository> repository;
        // Followed only while a send waits for its next try.
        Listen connectivity;
        QPointer<Clock> clock;
    };

    ExamResultSender(qint64 userId, PendingReportFile file, Wiring wiring, QObject *parent = nullptr);

    // Whether an answer of this status refuses a report for good: a client
    // error, but for 401 (the sign-in may be renewed), 408 (the service gave
    // up waiting for the request) and 429 (too many requests for now), which
    // a later try may pass.
    static bool isRefusal(int status);

    qint64 userId() const { return _userId; }
    bool isActive() const { return _active; }
    // Starts sending what is pending (the user signed in) or stops sending
    // anything new (the user signed out).
    void setActive(bool active);

    // Keeps the report (with its exam id) and sends it while the user is
    // signed in. `onAttempt` hears the outcome of every try until one is
    // accepted or refused, for as long as `context` lives.
    void submit(const CreateDeviceReportDto &report, QObject *context, Attempt onAttempt);

    qsizetype pendingCount() const { return _pending.size(); }
    bool isSending() const { return _inFlight; }

signals:
    void pendingChanged();

private:
    struct Follower
    {
        QPointer<QObject> context;
        Attempt onAttempt;
    };

    void sendNext();
    void onAnswer(const QString &key, Outcome outcome, const QString &error);
    void tell(const QString &key, Outcome outcome);
    void waitForNextTry();
    void onConnectivityChanged();

    qint64 _userId;
    PendingReportFile _file;
    Wiring _wiring;
    QList<PendingReport> _pending;
    QHash<QString, Follower> _followers;
    Timer *_retry = nullptr;
    int _retryDelayMs = 0;
    bool _active = false;
    bool _inFlight = false;
    ProviderSubscription _connectivity;
    ConnectivityStatus _lastStatus = ConnectivityStatus::init;
};

} // namespace exam
