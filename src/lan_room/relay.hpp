// The room relay: every text message of any WebSocket client goes, byte for
// byte, to every client of the room, the sender included.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "lan_room/host_state.hpp"
#include "lan_room/net.hpp"
#include "lan_room/room_channel.hpp"

namespace mirthwick {

using WsStream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

// The `locked` value of a ROOM_LOCK message (a top-level JSON object whose
// `type` is exactly "ROOM_LOCK" and whose `locked` is a boolean), else none.
std::optional<bool> room_lock_value(std::string_view text);

// Runs the server handshake (any path, no check of origin or protocol; at
// most 10 s), then relays the connection until its read side ends.
asio::awaitable<void> upgrade_and_relay(tcp::socket socket, std::shared_ptr<RoomChannel> channel,
                                        std::shared_ptr<RoomInfo> room_info);

// Relays one upgraded connection; returns when its read side has ended.
// Must run on the connection's own strand (the stream's executor).
asio::awaitable<void> relay_socket(WsStream ws, std::shared_ptr<RoomChannel> channel,
                                   std::shared_ptr<RoomInfo> room_info);

}  // namespace mirthwick
