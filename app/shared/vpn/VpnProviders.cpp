#include "shared/vpn/VpnProviders.h"

#include "core/localization/Translator.h"
#include "shared/vpn/StandInVpnChannel.h"
#include "shared/vpn/VpnService.h"

namespace exam {

const Provider<VpnService> vpnServiceProvider{"vpnServiceProvider", Lifetime::KeepAlive, [](ProviderRef &) {
                                                  auto *service = new VpnService(
                                                      [](const QString &key) { return Translator::instance().t(key); });
                                                  if (StandInVpnChannel::enabled())
                                                      service->setNativeHandler(StandInVpnChannel::handler());
                                                  return service;
                                              }};

} // namespace exam
