#pragma once

#include "shared/vpn/VpnService.h"

namespace exam {

// A native side for the "vpn_service" channel on machines that have none,
// for walking the narrow exam path against the local exam service: it starts
// and stops an imaginary VPN and reports it running in between. Installed
// only when the setting EXAM_VPN_STANDIN is 1, and only in a build with the
// demo stand-ins (EXAM_DEMO_STANDINS): a release has neither this class nor
// the setting, and leaves the channel without a native side.
class StandInVpnChannel
{
public:
    static bool enabled();
    // Answers the channel's methods; the returned handler keeps its own state.
    static VpnService::Handler handler();
};

} // namespace exam
