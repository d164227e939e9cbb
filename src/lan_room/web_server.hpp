// The LAN web server on WEB_PORT: one embedded file per connection, or the
// upgrade of a WebSocket request into the room relay.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "lan_room/accept_loop.hpp"
#include "lan_room/net.hpp"
#include "lan_room/request_head.hpp"
#include "lan_room/room_services.hpp"
#include "lan_room/web_answer.hpp"

namespace mirthwick {

// Starts the web port of one room: an accept loop on each of its session's
// web listeners (bound already), each on its listener's strand, all on one
// count of the port's connections, until the room is closed or stopped.
void start_web_server(const SharedRoomServices& room);

// Answers an accepted connection's request on the calling thread when its
// whole head is already there and the answer fits the socket, without waiting
// for anything; otherwise starts handle_web_connection (or the rest of the
// write) on the socket's executor, which must be a strand of the connection's
// own. Never waits. The port's `slot` is held until the connection is done.
void answer_or_spawn(tcp::socket socket, ConnectionSlot slot, const SharedRoomServices& room);

// Reads the request head on from `head` (what has come already) to its blank
// line, at most 3 s from its start, then answers exactly one request, or
// upgrades; runs on the connection's strand.
asio::awaitable<void> handle_web_connection(tcp::socket socket, SharedRoomServices room, RequestHead head = {});

}  // namespace mirthwick
