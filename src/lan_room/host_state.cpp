#include "lan_room/host_state.hpp"

#include "lan_room/room_control.hpp"

namespace mirthwick {

HostState::HostState()
    : running(std::make_shared<std::atomic<bool>>(false)),
      room_info(std::make_shared<RoomInfo>()),
      tunnel(std::make_shared<TunnelCell>()),
      rooms(std::make_shared<RoomControl>()) {}

HostState::~HostState() = default;

}  // namespace mirthwick
