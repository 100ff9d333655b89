/*
 * Keeps exactly one sender switched on, the one for the user shown as signed in. Router changes
 * decide whether the profile is followed, and profile changes decide which user id is active.
 * activate turns the previous sender off before it turns the new one on. Senders are created per
 * user on first need and stay in the hash as children of this object.
 */
#include "features/environment/domain/results/ExamResultDelivery.h"

#include "core/router/RouteTable.h"
#include "core/router/Router.h"
#include "features/user/domain/ProfileProvider.h"

namespace exam {

namespace {

// The guard lets only a signed-in user onto the home pages.
bool showsSignedInPage(const Router &router)
{
    const QList<RoutePage> &pages = router.stack();
    // Only the top route of the last page counts; an empty stack counts as signed out.
    return !pages.isEmpty() && RouteTable::isGuarded(pages.last().top().route);
}

} // namespace

ExamResultDelivery::ExamResultDelivery(Wiring wiring, QObject *parent)
    : QObject(parent)
    , _wiring(std::move(wiring))
{
    if (_wiring.router)
        connect(_wiring.router, &Router::stateChanged, this, &ExamResultDelivery::followRouter);
    followRouter();
}

void ExamResultDelivery::followRouter()
{
    const bool signedIn = _wiring.router && showsSignedInPage(*_wiring.router);
    // The profile is subscribed once per signed-in stretch. followProfile runs at once, so a
    // profile that is already loaded is picked up without waiting for a change.
    if (signedIn && !_profile.isActive() && _wiring.profile) {
        _profile = _wiring.profile([this] { followProfile(); });
        followProfile();
    } else if (!signedIn && _profile.isActive()) {
        _profile.release();
        activate(std::nullopt);
    }
}

void ExamResultDelivery::followProfile()
{
    auto *profile = _profile.get<ProfileProvider>();
    activate(profile && profile->value() ? profile->value()->id : std::nullopt);
}

void ExamResultDelivery::activate(std::optional<qint64> userId)
{
    // The same user, or still nobody, changes nothing, so repeated profile notifications do not
    // restart the sender.
    if (userId == _activeUser)
        return;
    if (ExamResultSender *previous = activeSender())
        previous->setActive(false);
    _activeUser = userId;
    if (userId)
        senderFor(*userId)->setActive(true);
}

ExamResultSender *ExamResultDelivery::activeSender() const
{
    return _activeUser ? _senders.value(*_activeUser) : nullptr;
}

ExamResultSender *ExamResultDelivery::senderFor(qint64 userId)
{
    ExamResultSender *&sender = _senders[userId];
    if (!sender)
        sender = new ExamResultSender(userId, PendingReportFile::forUser(_wiring.root, userId), _wiring.sending, this);
    return sender;
}

void ExamResultDelivery::submit(qint64 userId, const CreateDeviceReportDto &report, QObject *context,
                                ExamResultSender::Attempt onAttempt)
{
    senderFor(userId)->submit(report, context, std::move(onAttempt));
}

} // namespace exam
