#pragma once

#include "core/providers/Provider.h"

namespace exam {

class VpnService;

// The "vpn_service" channel, while anything holds it.
extern const Provider<VpnService> vpnServiceProvider;

} // namespace exam
