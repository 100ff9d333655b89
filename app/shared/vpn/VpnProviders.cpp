/*
 * Provides the VpnService while anything holds it, with error keys translated through the
 * Translator. In a build with EXAM_DEMO_STANDINS, when StandInVpnChannel reports itself enabled,
 * its handler becomes the service's native side; otherwise the service has none.
 */
#include "shared/vpn/VpnProviders.h"

#include "core/localization/Translator.h"
#include "shared/vpn/VpnService.h"

#ifdef EXAM_DEMO_STANDINS
#include "shared/vpn/demo/StandInVpnChannel.h"
#endif

namespace exam {

const Provider<VpnService> vpnServiceProvider{"vpnServiceProvider", Lifetime::AutoDispose, [](ProviderRef &) {
                                                  auto *service = new VpnService(
                                                      [](const QString &key) { return Translator::instance().t(key); });
#ifdef EXAM_DEMO_STANDINS
                                                  if (StandInVpnChannel::enabled())
                                                      service->setNativeHandler(StandInVpnChannel::handler());
#endif
                                                  return service;
                                              }};

} // namespace exam
