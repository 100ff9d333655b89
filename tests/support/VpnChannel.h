#pragma once

#include "core/localization/Translator.h"
#include "core/providers/ProviderContainer.h"
#include "shared/vpn/VpnProviders.h"
#include "shared/vpn/VpnService.h"

namespace exam::testing {

// A "vpn_service" channel whose native side is `native`, in place of the
// container's own for the container's whole life: the real one goes when
// nothing holds it, and the next one would have no native side.
inline VpnService *installVpnChannel(ProviderContainer &container, VpnService::Handler native)
{
    auto *vpn = new VpnService([](const QString &key) { return Translator::instance().t(key); });
    vpn->setNativeHandler(std::move(native));
    container.overrideWith(vpnServiceProvider, vpn);
    return vpn;
}

} // namespace exam::testing
