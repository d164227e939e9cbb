// The stop handle of a room: its listening sockets and its beacon socket, all
// closed on one strand, so that a room that is stopped or replaced releases
// its ports at once and before the next room binds; and its relay channel,
// whose open connections are then ended on the channel's own strand. The web
// port has one listener per accept loop (dups of one descriptor), each used on
// its own strand; the relay port and the beacon are used on the rooms' strand.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include "lan_room/listening_socket.hpp"
#include "lan_room/net.hpp"
#include "lan_room/room_channel.hpp"

namespace mirthwick {

class RoomSession {
 public:
  // `web`: at least one acceptor, all over the same listening socket.
  RoomSession(std::vector<tcp::acceptor> web, tcp::acceptor ws, std::shared_ptr<RoomChannel> channel);

  const std::vector<std::unique_ptr<ListeningSocket>>& web_listeners() { return web_; }
  ListeningSocket& ws_listener() { return ws_; }
  udp::socket& beacon_socket() { return beacon_; }
  asio::steady_timer& beacon_pause() { return beacon_pause_; }
  bool closed() const { return closed_; }

  // Closes every socket and wakes the beacon; on the rooms' strand only.
  void close();
  // The room's relay channel, whose connections outlive the sockets above
  // until it is closed.
  const std::shared_ptr<RoomChannel>& channel() const { return channel_; }

 private:
  std::vector<std::unique_ptr<ListeningSocket>> web_;
  ListeningSocket ws_;
  udp::socket beacon_;
  asio::steady_timer beacon_pause_;
  std::shared_ptr<RoomChannel> channel_;
  bool closed_ = false;
};

class RoomControl : public std::enable_shared_from_this<RoomControl> {
 public:
  // The strand of every room socket, made on first use from `base`.
  asio::any_io_executor strand(const asio::any_io_executor& base);

  // The strand, if a room was ever started.
  std::optional<asio::any_io_executor> existing_strand();

  // On the strand only: closes the current room's sockets, then makes `next`
  // (possibly none) the current room; returns the room replaced, if any.
  std::shared_ptr<RoomSession> replace_current(std::shared_ptr<RoomSession> next);

 private:
  std::mutex mutex_;  // guards strand_ only
  std::optional<asio::any_io_executor> strand_;
  std::shared_ptr<RoomSession> current_;  // touched on the strand only
};

// From any thread: closes the current room's sockets on the rooms' strand and
// tells its relay connections to end, and completes once both are done, so
// nothing of that room (an accept, a beacon, a relayed text) can happen after
// the caller goes on. The connections then write what is queued for them, a
// going-away close, and close, within the relay's own time limits.
asio::awaitable<void> stop_current_room(std::shared_ptr<RoomControl> rooms);

// From the rooms' strand, for a room replaced there: its relay connections
// are told to end on their own strand, soon after.
void end_connections_later(const std::shared_ptr<RoomSession>& room);

}  // namespace mirthwick
