/*
 * Supplies the session refresher that the provider hands out when no sign-in feature binds one:
 * each refresh logs a warning and reports failure.
 */
#include "shared/session/SessionRefresher.h"

#include "core/logging/Logger.h"

#include <QPointer>

namespace exam {

namespace {

class NoSessionRefresher : public SessionRefresher
{
public:
    void refresh(QObject *context, std::function<void(bool)> done) override
    {
        logger().warning(QStringLiteral("No sign-in feature is registered: the session cannot be renewed"));
        // The answer is queued rather than given inline, so `done` runs after refresh() has
        // returned, on this object's thread, and the QPointer drops it if `context` was destroyed
        // first.
        QMetaObject::invokeMethod(
            this,
            [guard = QPointer<QObject>(context), done] {
                if (guard)
                    done(false);
            },
            Qt::QueuedConnection);
    }
};

} // namespace

const BindableProvider<SessionRefresher> sessionRefresherProvider{"sessionRefresherProvider", Lifetime::AutoDispose,
                                                                  [](ProviderRef &) { return new NoSessionRefresher; }};

} // namespace exam
