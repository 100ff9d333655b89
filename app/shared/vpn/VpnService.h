#pragma once

#include "core/either/Either.h"

#include <QObject>
#include <QVariant>

#include <functional>

namespace exam {

// The application's side of the "vpn_service" channel, through which a phone
// build controls its own VPN. No desktop build has a native side, so every
// call fails with "<translated key>: <detail>"; callers handle that.
class VpnService : public QObject
{
    Q_OBJECT
public:
    static inline const QString channel = QStringLiteral("vpn_service");
    using Translate = std::function<QString(const QString &key)>;
    // A native side answers a method; nothing when there is no handler.
    using Handler = std::function<std::optional<Result<QVariant>>(const QString &method)>;

    explicit VpnService(Translate translate, QObject *parent = nullptr);

    void isVpnRunning(QObject *context, std::function<void(Result<bool>)> done);
    void startVpn(QObject *context, std::function<void(Result<bool>)> done);
    void stopVpn(QObject *context, std::function<void(Result<Unit>)> done);

    // Calls from the native side: "vpnStateChanged" and "vpnPermissionGranted"
    // (and anything else) are accepted and change nothing.
    void handleMethodCall(const QString &method, const QVariant &argument);

    // The native side, where a platform has one.
    void setNativeHandler(Handler handler) { _native = std::move(handler); }

private:
    Result<QVariant> invoke(const QString &method, const QString &errorKey) const;

    Translate _translate;
    Handler _native;
};

} // namespace exam
