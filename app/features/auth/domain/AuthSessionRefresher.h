#pragma once

#include "shared/session/SessionRefresher.h"

#include <QPointer>

namespace exam {

class AuthProvider;

// Renews the session through the sign-in notifier's token refresh.
class AuthSessionRefresher : public SessionRefresher
{
    Q_OBJECT
public:
    explicit AuthSessionRefresher(AuthProvider *auth, QObject *parent = nullptr);

    void refresh(QObject *context, std::function<void(bool refreshed)> done) override;

private:
    QPointer<AuthProvider> _auth;
};

} // namespace exam
