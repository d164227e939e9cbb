// Ends the frpc child held by HostState, if any, without waiting for it.
#pragma once

#include "lan_room/host_state.hpp"

namespace mirthwick {

void stop_tunnel(HostState& state);

}  // namespace mirthwick
