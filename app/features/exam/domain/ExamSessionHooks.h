#pragma once

#include "core/either/Either.h"

#include <QObject>
#include <QVariantMap>

#include <functional>

namespace exam {

// What the narrow question page asks of the proctoring session: the
// exam-completed report, the live-room credentials, the safe exit and the
// next step. The proctoring session binds its implementation when it
// registers; a program without it gets a stand-in.
class ExamSessionHooks : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const Result<Unit> &)>;
    // Where one try left a score that was handed over.
    enum class ReportOutcome {
        Accepted, // the service has it
        NotYet,   // it did not get there: it is tried again
        Refused,  // the service refused it for good: kept on this device, not sent again
    };
    using ReportAttempt = std::function<void(ReportOutcome)>;
    using QObject::QObject;

    // Hands the exam-completed report of `userId` with the score entries
    // over for good: it is kept and sent until the service accepts it or
    // refuses it for good, also after the page has gone and after a
    // restart. `onAttempt` hears the outcome of every try until one ends
    // it, for as long as `context` lives.
    virtual void sendExamCompletedReport(qint64 userId, const QVariantMap &entries, QObject *context,
                                         ReportAttempt onAttempt) = 0;
    // Asks for the live-room credentials; only logged by the page.
    virtual void logStreamExam() = 0;
    virtual void safeExitExam(Done done) = 0;
    Q_INVOKABLE virtual void nextRouterManage() = 0;
    // The question page is shown for as long as `page` lives: the session's
    // services stay alive with it, the live room's camera is switched on
    // when the private room is or becomes connected, and an expulsion ends
    // the session.
    virtual void attachPage(QObject *page) { Q_UNUSED(page) }
};

} // namespace exam
