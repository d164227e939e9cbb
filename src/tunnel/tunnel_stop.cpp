#include "tunnel/tunnel_stop.hpp"

namespace mirthwick {

void stop_tunnel(TunnelCell& cell) {
  std::lock_guard lock(cell.mutex);
  if (auto child = std::move(cell.child)) child->kill();
}

TunnelCell::~TunnelCell() {
  if (child) child->kill();
}

}  // namespace mirthwick
