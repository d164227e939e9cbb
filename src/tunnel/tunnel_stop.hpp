// Ends the frpc child held in the tunnel cell, if any, without waiting for it.
#pragma once

#include "tunnel/tunnel_cell.hpp"

namespace mirthwick {

void stop_tunnel(TunnelCell& cell);

}  // namespace mirthwick
