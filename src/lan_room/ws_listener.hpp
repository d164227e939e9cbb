// The relay's own listener on WS_PORT: every accepted connection is upgraded
// (any path) and joins the room's relay.
#pragma once

#include "lan_room/net.hpp"
#include "lan_room/room_services.hpp"

namespace mirthwick {

// The listener of one room; its socket is bound already and belongs to the
// room's session. Runs on the rooms' strand until the room is closed or stopped.
asio::awaitable<void> accept_ws_connections(SharedRoomServices room);

}  // namespace mirthwick
