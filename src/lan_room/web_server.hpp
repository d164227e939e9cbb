// The LAN web server on WEB_PORT: one embedded file per connection, or the
// upgrade of a WebSocket request into the room relay.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "lan_room/host_state.hpp"
#include "lan_room/net.hpp"
#include "lan_room/room_channel.hpp"
#include "lan_room/room_control.hpp"
#include "lib/app_handle.hpp"

namespace mirthwick {

// The fixed answers, byte for byte.
std::string ok_head(const std::string& content_type, std::size_t length);
extern const std::string not_found_head;
extern const std::string not_found_body;
extern const std::string method_not_allowed_answer;

// The listener of one room; its acceptor is bound already and belongs to
// `session`. Runs on the rooms' strand until the room is closed or stopped.
asio::awaitable<void> accept_web_connections(std::shared_ptr<RoomSession> session,
                                             std::shared_ptr<std::atomic<bool>> running, AppHandle app,
                                             std::shared_ptr<RoomChannel> channel,
                                             std::shared_ptr<RoomInfo> room_info);

// Answers exactly one request, or upgrades; runs on the connection's strand.
asio::awaitable<void> handle_web_connection(tcp::socket socket, AppHandle app,
                                            std::shared_ptr<RoomChannel> channel,
                                            std::shared_ptr<RoomInfo> room_info);

}  // namespace mirthwick
