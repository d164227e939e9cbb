// The two room commands: opening the host's LAN room and closing it.
#pragma once

#include <memory>
#include <string>

#include "lan_room/host_state.hpp"
#include "lan_room/net.hpp"
#include "runtime/outcome.hpp"
#include "lan_room/room_beacon.hpp"
#include "lan_room/services_handle.hpp"

namespace mirthwick {

// Stops any room and tunnel, waits 150 ms, binds WEB_PORT and WS_PORT, stores
// the new record and starts the two listeners and the beacon. Fails, leaving
// no room running, with the listener's line when a port cannot be bound.
asio::awaitable<Outcome<RoomBeacon>> start_host_room(ServicesHandle app, std::shared_ptr<HostState> state,
                                                     std::string room_id, std::string host_name);

// Turns the room off: completes once its listeners and beacon are closed;
// open connections go on relaying among themselves until each ends.
asio::awaitable<void> stop_host_room(std::shared_ptr<HostState> state);

}  // namespace mirthwick
