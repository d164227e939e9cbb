// The stop handle of a room: its two listening sockets and its beacon socket,
// all bound, used and closed on one strand, so that a room that is stopped
// or replaced releases its ports at once and before the next room binds.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include "lan_room/net.hpp"

namespace mirthwick {

class RoomSession {
 public:
  RoomSession(tcp::acceptor web, tcp::acceptor ws);

  tcp::acceptor& web_acceptor() { return web_; }
  tcp::acceptor& ws_acceptor() { return ws_; }
  udp::socket& beacon_socket() { return beacon_; }
  asio::steady_timer& beacon_pause() { return beacon_pause_; }
  bool closed() const { return closed_; }

  // Closes the three sockets and wakes the beacon; on the rooms' strand only.
  void close();

 private:
  tcp::acceptor web_;
  tcp::acceptor ws_;
  udp::socket beacon_;
  asio::steady_timer beacon_pause_;
  bool closed_ = false;
};

class RoomControl : public std::enable_shared_from_this<RoomControl> {
 public:
  // The strand of every room socket, made on first use from `base`.
  asio::any_io_executor strand(const asio::any_io_executor& base);

  // The strand, if a room was ever started.
  std::optional<asio::any_io_executor> existing_strand();

  // On the strand only: closes the current room's sockets, then makes `next`
  // (possibly none) the current room.
  void replace_current(std::shared_ptr<RoomSession> next);

 private:
  std::mutex mutex_;  // guards strand_ only
  std::optional<asio::any_io_executor> strand_;
  std::shared_ptr<RoomSession> current_;  // touched on the strand only
};

// From any thread: closes the current room's sockets on the rooms' strand and
// completes once they are closed, so nothing of that room (an accept, a
// beacon) can happen after the caller goes on.
asio::awaitable<void> stop_current_room(std::shared_ptr<RoomControl> rooms);

}  // namespace mirthwick
