/*
 * Gives VpnService a native handler when EXAM_VPN_STANDIN is 1. The handler's lambdas share one
 * `running` flag: startVpn sets it, stopVpn clears it, isVpnRunning reports it, and any other
 * method gets no answer.
 */
#include "shared/vpn/demo/StandInVpnChannel.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace exam {

bool StandInVpnChannel::enabled()
{
    // Only the exact value 1 turns it on; an unset variable, a non-number or any other number
    // leaves it off.
    return qEnvironmentVariableIntValue("EXAM_VPN_STANDIN") == 1;
}

VpnService::Handler StandInVpnChannel::handler()
{
    // Each handler() call makes its own flag, so two handlers do not share state.
    auto running = std::make_shared<bool>(false);
    return [running](const QString &method) -> std::optional<Result<QVariant>> {
        if (method == u"isVpnRunning"_s)
            return success(QVariant(*running));
        if (method == u"startVpn"_s) {
            *running = true;
            return success(QVariant(true));
        }
        if (method == u"stopVpn"_s) {
            *running = false;
            return success(QVariant());
        }
        return std::nullopt;
    };
}

} // namespace exam
