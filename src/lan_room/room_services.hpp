// What the listeners and connections of one room share, as one object each
// of them holds: the room's sockets, its running flag, its relay channel, its
// record, and the program's services.
#pragma once

#include <atomic>
#include <memory>

#include "lan_room/host_state.hpp"
#include "lan_room/room_channel.hpp"
#include "lan_room/room_control.hpp"
#include "lan_room/services_handle.hpp"

namespace mirthwick {

struct RoomServices {
  ServicesHandle app;
  std::shared_ptr<RoomSession> session;
  std::shared_ptr<std::atomic<bool>> running;
  std::shared_ptr<RoomChannel> channel;
  std::shared_ptr<RoomInfo> room_info;
};

using SharedRoomServices = std::shared_ptr<const RoomServices>;

}  // namespace mirthwick
