// Announces the running room: its record as one UDP datagram to the subnet's
// broadcast address and one to 255.255.255.255, every 800 ms.
#pragma once

#include <boost/asio/ip/address_v4.hpp>

#include "lan_room/net.hpp"
#include "lan_room/room_services.hpp"

namespace mirthwick {

// The two targets for a LAN address: its first three octets and 255, and the
// limited broadcast address, both on BEACON_PORT.
std::pair<udp::endpoint, udp::endpoint> beacon_targets(const asio::ip::address_v4& lan);

// Runs on the rooms' strand with the session's beacon socket until the room
// is closed or stopped.
asio::awaitable<void> send_room_beacons(SharedRoomServices room, asio::ip::address_v4 lan);

}  // namespace mirthwick
