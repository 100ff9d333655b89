#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/environment/domain/results/ExamResultSender.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

namespace exam {

class Router;

// Keeps the exam results of the signed-in user on their way, whatever page
// shows: the user's sender starts when a signed-in page shows and the
// user's profile is known (at sign-in, or after a restart that kept the
// sign-in), and stops sending at sign-out. Each user's reports go only with
// that user's sign-in.
class ExamResultDelivery : public QObject
{
    Q_OBJECT
public:
    struct Wiring
    {
        QPointer<Router> router;
        // The signed-in user's profile; followed only while signed in.
        Listen profile;
        ExamResultSender::Wiring sending;
        // The application's data folder: each user's pending reports live
        // in a folder of their own under it.
        QString root;
    };

    explicit ExamResultDelivery(Wiring wiring, QObject *parent = nullptr);

    // Hands the report of `userId` over for good; see ExamResultSender.
    void submit(qint64 userId, const CreateDeviceReportDto &report, QObject *context,
                ExamResultSender::Attempt onAttempt);

    // The sender of the signed-in user; none while nobody is.
    ExamResultSender *activeSender() const;
    ExamResultSender *senderFor(qint64 userId);

private:
    void followRouter();
    void followProfile();
    void activate(std::optional<qint64> userId);

    Wiring _wiring;
    ProviderSubscription _profile;
    QHash<qint64, ExamResultSender *> _senders;
    std::optional<qint64> _activeUser;
};

} // namespace exam
