// The LAN web server on WEB_PORT: one embedded file per connection, or the
// upgrade of a WebSocket request into the room relay.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "lan_room/host_state.hpp"
#include "lan_room/net.hpp"
#include "lan_room/room_channel.hpp"
#include "lan_room/room_control.hpp"
#include "lan_room/services_handle.hpp"

namespace mirthwick {

// The fixed answers, byte for byte.
std::string ok_head(const std::string& content_type, std::size_t length);
inline constexpr std::string_view not_found_head =
    "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 9\r\n"
    "Connection: close\r\n\r\n";
inline constexpr std::string_view not_found_body = "Not Found";
inline constexpr std::string_view method_not_allowed_answer =
    "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// The listener of one room; its acceptor is bound already and belongs to
// `session`. Runs on the rooms' strand until the room is closed or stopped.
asio::awaitable<void> accept_web_connections(std::shared_ptr<RoomSession> session,
                                             std::shared_ptr<std::atomic<bool>> running, ServicesHandle app,
                                             std::shared_ptr<RoomChannel> channel,
                                             std::shared_ptr<RoomInfo> room_info);

// Answers exactly one request, or upgrades; runs on the connection's strand.
asio::awaitable<void> handle_web_connection(tcp::socket socket, ServicesHandle app,
                                            std::shared_ptr<RoomChannel> channel,
                                            std::shared_ptr<RoomInfo> room_info);

}  // namespace mirthwick
