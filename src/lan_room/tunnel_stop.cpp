#include "lan_room/tunnel_stop.hpp"

namespace mirthwick {

void stop_tunnel(HostState& state) {
  std::lock_guard lock(state.tunnel->mutex);
  if (auto child = std::move(state.tunnel->child)) child->kill();
}

}  // namespace mirthwick
