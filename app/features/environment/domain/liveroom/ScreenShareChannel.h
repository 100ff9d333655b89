#pragma once

#include "core/either/Either.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

namespace exam {

// The application's side of the "screen_share" channel, through which the
// live room tells the platform that a screen share is about to start (a
// phone build starts the service its system requires for capturing the
// screen). Desktop systems need nothing before a capture: their side takes
// the call and does nothing.
class ScreenShareChannel : public QObject
{
    Q_OBJECT
public:
    static inline const QString channel = QStringLiteral("screen_share");
    // A native side answers a method; nothing when it has no such method.
    using Handler = std::function<std::optional<Result<QVariant>>(const QString &method)>;

    explicit ScreenShareChannel(QObject *parent = nullptr);

    // Calls "startService" without arguments. Nobody waits for its outcome:
    // a failure is logged and the screen share goes ahead.
    void startService();

    // Replaces the native side (tests, or a platform with one of its own).
    void setNativeHandler(Handler handler) { _native = std::move(handler); }

private:
    Handler _native;
};

} // namespace exam
