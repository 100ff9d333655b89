/*
 * Routes the "startService" call to whichever native side is set: by default a desktop side that
 * accepts only "startService" and returns nothing for it. The outcome only reaches the debug log,
 * so the screen share never waits for it.
 */
#include "features/environment/domain/liveroom/ScreenShareChannel.h"

#include "core/logging/Logger.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

const QString startServiceMethod = u"startService"_s;

// The desktop side: a desktop system captures the screen without a service.
std::optional<Result<QVariant>> desktopSide(const QString &method)
{
    if (method == startServiceMethod)
        return success(QVariant());
    return std::nullopt;
}

} // namespace

ScreenShareChannel::ScreenShareChannel(QObject *parent)
    : QObject(parent)
    , _native(&desktopSide)
{
}

void ScreenShareChannel::startService()
{
    // An empty handler, as setNativeHandler may leave it, is treated like a side that lacks the
    // method.
    const auto answer = _native ? _native(startServiceMethod) : std::nullopt;
    if (!answer)
        logger().debug(u"No implementation found for method %1 on channel %2"_s.arg(startServiceMethod, channel));
    else if (answer->isLeft())
        logger().debug(u"%1 on channel %2 failed"_s.arg(startServiceMethod, channel), answer->left());
}

} // namespace exam
