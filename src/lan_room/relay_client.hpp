// One WebSocket client of the room: its read loop passes texts into the room's
// channel, its forwarder writes the channel's texts to the client, one at a
// time from its own backlog.
#pragma once

#include <memory>

#include <boost/asio/steady_timer.hpp>

#include "lan_room/relay.hpp"

namespace mirthwick {

class RelayClient : public RoomSubscriber, public std::enable_shared_from_this<RelayClient> {
 public:
  explicit RelayClient(WsStream ws);

  // Queues a text for the forwarder (any thread; runs on the client's strand).
  void deliver(const SharedText& text) override;

  // The read loop; ends the forwarder and the socket when it returns.
  asio::awaitable<void> run(std::shared_ptr<RoomChannel> channel, std::shared_ptr<RoomInfo> room_info);

 private:
  // `self` keeps the client alive for as long as the forwarder runs.
  asio::awaitable<void> forward(std::shared_ptr<RelayClient> self);
  void queue(SharedText text);
  void end();

  WsStream ws_;
  asio::steady_timer wake_;
  TextBacklog backlog_;
  bool ended_ = false;
  bool forwarder_done_ = false;
};

}  // namespace mirthwick
