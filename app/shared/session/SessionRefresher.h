#pragma once

#include "core/providers/Provider.h"

#include <QObject>

#include <functional>

namespace exam {

// Renews the signed-in session from the stored refresh token. The
// connectivity notifier runs it once per run; the sign-in feature supplies
// the implementation.
class SessionRefresher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // `done` runs on the UI thread with whether a new token pair was stored,
    // unless `context` has gone by then.
    virtual void refresh(QObject *context, std::function<void(bool refreshed)> done) = 0;
};

// Bound by the sign-in feature; without it every refresh fails.
extern const BindableProvider<SessionRefresher> sessionRefresherProvider;

} // namespace exam
