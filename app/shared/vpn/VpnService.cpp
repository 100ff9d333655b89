/*
 * Each public call goes through invoke(), which asks the native handler and turns a missing answer
 * or a left answer into a failure whose text starts with the translated error key. The answer is
 * then checked for its type and delivered to `done` through the event loop, never inside the call.
 */
#include "shared/vpn/VpnService.h"

#include <QPointer>

namespace exam {

VpnService::VpnService(Translate translate, QObject *parent)
    : QObject(parent)
    , _translate(std::move(translate))
{
}

Result<QVariant> VpnService::invoke(const QString &method, const QString &errorKey) const
{
    const QString prefix = _translate(errorKey) + QStringLiteral(": ");
    // No handler and a handler that answers nothing for the method give the same failure, naming
    // the method and the channel.
    const auto answer = _native ? _native(method) : std::nullopt;
    if (!answer)
        return failure<QVariant>(
            prefix + QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel));
    if (answer->isLeft())
        return failure<QVariant>(prefix + (answer->left().isNull() ? QStringLiteral("null") : answer->left()));
    return *answer;
}

namespace {

template<typename T>
void answerLater(QObject *owner, QObject *context, std::function<void(Result<T>)> done, Result<T> result)
{
    // `done` runs only if `context` still exists when the queued call runs.
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        owner,
        [guard, done, result] {
            if (guard)
                done(result);
        },
        Qt::QueuedConnection);
}

Result<bool> asBool(const Result<QVariant> &answer, const QString &prefix)
{
    if (answer.isLeft())
        return failure<bool>(answer.left());
    // Only a bool is accepted: an answer that would convert, such as QVariant(1) or "true", still
    // fails.
    if (answer.right().typeId() != QMetaType::Bool)
        return failure<bool>(prefix + QStringLiteral("the answer is not a boolean"));
    return success(answer.right().toBool());
}

} // namespace

void VpnService::isVpnRunning(QObject *context, std::function<void(Result<bool>)> done)
{
    const QString key = QStringLiteral("error_vpn_status_check_failed");
    answerLater(this, context, std::move(done),
                asBool(invoke(QStringLiteral("isVpnRunning"), key), _translate(key) + QStringLiteral(": ")));
}

void VpnService::startVpn(QObject *context, std::function<void(Result<bool>)> done)
{
    const QString key = QStringLiteral("error_vpn_start_failed");
    answerLater(this, context, std::move(done),
                asBool(invoke(QStringLiteral("startVpn"), key), _translate(key) + QStringLiteral(": ")));
}

void VpnService::stopVpn(QObject *context, std::function<void(Result<Unit>)> done)
{
    const auto answer = invoke(QStringLiteral("stopVpn"), QStringLiteral("error_vpn_stop_failed"));
    // A successful answer's value is ignored here; only a left answer matters.
    answerLater(this, context, std::move(done), answer.isLeft() ? failure<Unit>(answer.left()) : success(Unit{}));
}

void VpnService::handleMethodCall(const QString &, const QVariant &) {}

} // namespace exam
