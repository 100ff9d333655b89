#include "shared/vpn/VpnProviders.h"

#include "core/localization/Translator.h"
#include "shared/vpn/VpnService.h"

namespace exam {

const Provider<VpnService> vpnServiceProvider{
    "vpnServiceProvider", Lifetime::KeepAlive,
    [](ProviderRef &) { return new VpnService([](const QString &key) { return Translator::instance().t(key); }); }};

} // namespace exam
