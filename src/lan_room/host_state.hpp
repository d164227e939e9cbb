// The one piece of native state shared by the room commands and their tasks:
// whether a LAN room runs, the current room's record, the frpc child of the
// public tunnel, and the handle that stops the current room's sockets. Each
// cell is shared on its own, so a task holds only the cells it needs.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "lan_room/room_beacon.hpp"
#include "tunnel/tunnel_cell.hpp"

namespace mirthwick {

// The record of the current room; only `locked` changes once it is stored.
struct RoomInfo {
  std::mutex mutex;
  std::optional<RoomBeacon> record;
};

class RoomControl;  // lan_room/room_control.hpp

struct HostState {
  HostState();
  ~HostState();

  std::shared_ptr<std::atomic<bool>> running;
  std::shared_ptr<RoomInfo> room_info;
  std::shared_ptr<TunnelCell> tunnel;
  // Owns the stop handle of the room whose listeners and beacon run now.
  std::shared_ptr<RoomControl> rooms;
};

}  // namespace mirthwick
