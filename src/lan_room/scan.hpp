// Listens 1.8 s on BEACON_PORT for the beacons of nearby rooms.
#pragma once

#include <vector>

#include "lan_room/net.hpp"
#include "runtime/outcome.hpp"
#include "lan_room/room_beacon.hpp"

namespace mirthwick {

// The last unlocked beacon heard of each room, in no defined order; fails
// only when the port cannot be bound ("绑定扫描端口失败: " and the error).
// Run it on a strand of its own.
asio::awaitable<Outcome<std::vector<RoomBeacon>>> scan_lan_rooms();

}  // namespace mirthwick
