// One WebSocket client of the room, after its handshake. Its read loop reads
// frames and passes texts into the room's channel; its writer is the one
// owner of the socket's write side: texts, pongs, pings and the close frame
// all go through its backlog and leave in gathered writes. Everything runs on
// the room's strand.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/steady_timer.hpp>

#include "lan_room/host_state.hpp"
#include "lan_room/net.hpp"
#include "lan_room/room_channel.hpp"
#include "lan_room/ws_frame_reader.hpp"

namespace mirthwick {

class RelayClient : public RoomSubscriber, public std::enable_shared_from_this<RelayClient> {
 public:
  // `early` holds bytes that came after the handshake request.
  RelayClient(tcp::socket socket, std::shared_ptr<RoomChannel> channel, std::shared_ptr<RoomInfo> room_info,
              std::string early);

  void deliver(const SharedFrame& frame) override;
  // Writes the backlog at once while the socket takes it; what it does not
  // take is left to the writer.
  void flush() override;
  // Sends a going-away close after what is queued.
  void room_closed() override;

  // Takes over from `held` and relays until the read side has ended and
  // what was queued is written (or the write stalled); then the socket is
  // closed.
  asio::awaitable<void> run(HeldFrames& held);

 private:
  using Clock = std::chrono::steady_clock;

  // Returns false when the read side is done.
  bool handle(const WsEvent& event);
  asio::awaitable<void> write_loop(std::shared_ptr<RelayClient> self);
  asio::awaitable<void> keep_alive(std::shared_ptr<RelayClient> self);
  // No more data frames; `close_frame` (may be none) leaves after the backlog.
  void finish(SharedFrame close_frame);
  // More than the client may hold: a 1013 close after what it holds.
  void send_away_backlog_full();
  void wake_writer();
  // Moves the backlog into the batch being written.
  void take_batch();
  // Drops the first `n` bytes of the batch; true when it is all written.
  bool consume(std::size_t n);
  // Reads and drops what the peer still sends, so that closing does not
  // reset the connection under data it has not yet received.
  asio::awaitable<void> drain();

  tcp::socket socket_;
  std::shared_ptr<RoomChannel> channel_;
  std::shared_ptr<RoomInfo> room_info_;
  const RelayLimits& limits_;
  std::string early_;
  WsFrameReader reader_;
  FrameBacklog backlog_;
  std::deque<SharedFrame> writing_;  // the batch being written
  std::vector<asio::const_buffer> gather_;
  std::size_t gather_first_ = 0;   // its first buffer not yet written
  std::size_t writing_bytes_ = 0;
  bool writer_waiting_ = false;  // the writer sleeps until woken
  asio::steady_timer writer_wake_;
  asio::steady_timer writer_done_;
  asio::steady_timer tick_;
  bool finishing_ = false;  // no data frame is queued any more
  bool writer_finished_ = false;
  bool ping_pending_ = false;
  bool writing_now_ = false;
  bool ended_ = false;
  Clock::time_point finished_at_;
  Clock::time_point last_read_;
  Clock::time_point last_write_progress_;
};

}  // namespace mirthwick
