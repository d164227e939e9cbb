// The relay's own listener on WS_PORT: every accepted connection is upgraded
// (any path) and joins the room's relay.
#pragma once

#include <atomic>
#include <memory>

#include "lan_room/host_state.hpp"
#include "lan_room/net.hpp"
#include "lan_room/room_channel.hpp"
#include "lan_room/room_control.hpp"

namespace mirthwick {

// The listener of one room; its socket is bound already and belongs to
// `session`. Runs on the rooms' strand until the room is closed or stopped.
asio::awaitable<void> accept_ws_connections(std::shared_ptr<RoomSession> session,
                                            std::shared_ptr<std::atomic<bool>> running,
                                            std::shared_ptr<RoomChannel> channel,
                                            std::shared_ptr<RoomInfo> room_info);

}  // namespace mirthwick
