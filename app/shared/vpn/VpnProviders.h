#pragma once

#include "core/providers/Provider.h"

namespace exam {

class VpnService;

// The "vpn_service" channel, for the whole run.
extern const Provider<VpnService> vpnServiceProvider;

} // namespace exam
