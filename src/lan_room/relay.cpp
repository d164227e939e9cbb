#include "lan_room/relay.hpp"

#include <array>
#include <chrono>
#include <span>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

#include "lan_room/relay_client.hpp"

namespace mirthwick {

using namespace asio::experimental::awaitable_operators;

namespace {

// After our close frame, how long the peer may go on sending before the
// connection is closed under it.
constexpr auto linger_limit = std::chrono::seconds(2);
constexpr std::size_t linger_bytes = 1024 * 1024;
constexpr std::size_t read_chunk = 16 * 1024;

}  // namespace

asio::awaitable<void> relay_socket(tcp::socket socket, std::shared_ptr<RoomChannel> channel,
                                   std::shared_ptr<RoomInfo> room_info, std::string early, HeldFrames& held) {
  auto client = std::make_shared<RelayClient>(std::move(socket), std::move(channel), std::move(room_info),
                                              std::move(early));
  co_await client->run(held);
}

RelayClient::RelayClient(tcp::socket socket, std::shared_ptr<RoomChannel> channel,
                         std::shared_ptr<RoomInfo> room_info, std::string early)
    : socket_(std::move(socket)),
      channel_(std::move(channel)),
      room_info_(std::move(room_info)),
      limits_(channel_->limits()),
      early_(std::move(early)),
      reader_(limits_.message_max),
      backlog_(limits_),
      writer_wake_(channel_->strand()),
      writer_done_(channel_->strand()),
      tick_(channel_->strand()) {
  boost::system::error_code ignored;
  socket_.non_blocking(true, ignored);  // flush() writes only what the socket takes at once
}

void RelayClient::deliver(const SharedFrame& frame) {
  if (finishing_) return;
  // Skipping texts would put the client out of step without a sign.
  if (!backlog_.push(frame)) send_away_backlog_full();
}

void RelayClient::send_away_backlog_full() { finish(make_close_frame(close_code::try_again_later, "backlog full")); }

void RelayClient::room_closed() { finish(make_close_frame(close_code::going_away, "room closed")); }

void RelayClient::wake_writer() {
  if (writer_waiting_) writer_wake_.cancel();
}

void RelayClient::finish(SharedFrame close_frame) {
  if (finishing_) return;
  finishing_ = true;
  if (close_frame) backlog_.push_control(std::move(close_frame));
  finished_at_ = Clock::now();
  flush();
  wake_writer();
}

bool RelayClient::handle(const WsEvent& event) {
  switch (event.kind) {
    case WsEvent::Kind::text:
      // Relayed even while our close is on its way: the peer sent it before it
      // knew. But a stopped room takes nothing more, and its lock would land
      // on the record of the room that came after it.
      if (!channel_->closed()) {
        if (auto locked = room_lock_value(event.payload)) {
          std::lock_guard lock(room_info_->mutex);
          if (room_info_->record) room_info_->record->locked = *locked;
        }
        channel_->send(event.payload);
      }
      reader_.release_message();
      return true;
    case WsEvent::Kind::ping:
      if (finishing_) return true;
      if (!backlog_.push(make_shared_frame(WsOpcode::pong, event.payload))) send_away_backlog_full();
      flush();
      return true;
    case WsEvent::Kind::pong:
      return true;
    case WsEvent::Kind::close:
      // Echo the peer's code (none when it gave none) after what is queued.
      finish(event.code == close_code::no_status
                 ? make_shared_frame(WsOpcode::close, {})
                 : make_close_frame(event.code));
      return false;
    case WsEvent::Kind::fail:
      finish(make_close_frame(event.code));
      return false;
    case WsEvent::Kind::none:
      return true;
  }
  return true;
}

asio::awaitable<void> RelayClient::run(HeldFrames& held) {
  auto self = shared_from_this();
  last_read_ = Clock::now();
  // What came during the handshake goes first; the client takes over from
  // the hold with nothing in between.
  HeldFrames::Held sent_meanwhile = held.hand_over();
  for (const SharedFrame& frame : sent_meanwhile.frames) deliver(frame);
  if (sent_meanwhile.overflowed) send_away_backlog_full();
  if (sent_meanwhile.room_closed) room_closed();
  channel_->subscribe(this);
  asio::co_spawn(channel_->strand(), write_loop(self), asio::detached);
  asio::co_spawn(channel_->strand(), keep_alive(self), asio::detached);

  std::array<char, read_chunk> chunk;
  std::string_view input = early_;
  bool peer_gone = false;
  bool reading = true;
  while (reading) {
    while (!input.empty()) {
      WsEvent event;
      input.remove_prefix(reader_.read(input, event));
      if (!handle(event)) {
        reading = false;
        break;
      }
    }
    channel_->flush();  // the texts of this read leave for every client at once
    if (!reading) break;
    auto [ec, n] = co_await socket_.async_read_some(asio::buffer(chunk), use_nothrow);
    if (ec) {
      peer_gone = true;  // the peer closed, the connection broke, or we closed it
      break;
    }
    last_read_ = Clock::now();
    ping_pending_ = false;
    input = std::string_view(chunk.data(), n);
  }
  early_ = std::string();
  channel_->unsubscribe(this);

  // Flush what is queued (within the stall bound), then close.
  finish(nullptr);
  if (!writer_finished_) {
    writer_done_.expires_at(asio::steady_timer::time_point::max());
    co_await writer_done_.async_wait(use_nothrow);
  }
  if (!peer_gone && socket_.is_open()) {
    asio::steady_timer limit(channel_->strand(), linger_limit);
    co_await (drain() || limit.async_wait(use_nothrow));
  }
  ended_ = true;
  tick_.cancel();
  boost::system::error_code ignored;
  socket_.close(ignored);
}

asio::awaitable<void> RelayClient::drain() {
  std::array<char, read_chunk> chunk;
  std::size_t total = 0;
  while (total < linger_bytes) {
    auto [ec, n] = co_await socket_.async_read_some(asio::buffer(chunk), use_nothrow);
    if (ec) break;
    total += n;
  }
}

void RelayClient::take_batch() {
  backlog_.take_all(writing_);
  gather_.clear();
  gather_first_ = 0;
  writing_bytes_ = 0;
  for (const auto& frame : writing_) {
    gather_.emplace_back(asio::buffer(*frame));
    writing_bytes_ += frame->size();
  }
}

bool RelayClient::consume(std::size_t n) {
  last_write_progress_ = Clock::now();
  while (n > 0 && gather_first_ < gather_.size()) {
    const std::size_t size = gather_[gather_first_].size();
    if (n >= size) {
      n -= size;
      ++gather_first_;
    } else {
      gather_[gather_first_] += n;
      n = 0;
    }
  }
  if (gather_first_ < gather_.size()) return false;
  backlog_.written(writing_.size(), writing_bytes_);
  writing_.clear();
  gather_.clear();
  gather_first_ = 0;
  return true;
}

void RelayClient::flush() {
  // The writer owns the socket's write side while it has a batch.
  if (writing_now_ || !writing_.empty() || backlog_.empty() || writer_finished_) return;
  take_batch();
  while (true) {
    boost::system::error_code ec;
    const std::size_t n = socket_.write_some(
        std::span<const asio::const_buffer>(gather_.data() + gather_first_, gather_.size() - gather_first_), ec);
    if (ec || consume(n)) break;  // a failure or would-block: the writer takes over
  }
  if (!writing_.empty() || finishing_) wake_writer();
}

asio::awaitable<void> RelayClient::write_loop(std::shared_ptr<RelayClient> self [[maybe_unused]]) {
  bool failed = false;
  while (!failed) {
    if (writing_.empty()) {
      if (backlog_.empty()) {
        if (finishing_) break;
        writer_waiting_ = true;
        writer_wake_.expires_at(asio::steady_timer::time_point::max());
        co_await writer_wake_.async_wait(use_nothrow);
        writer_waiting_ = false;
        continue;
      }
      // Everything queued since the last write leaves in one gathered write.
      take_batch();
    }
    writing_now_ = true;
    last_write_progress_ = Clock::now();
    bool done = false;
    while (!done) {
      auto [ec, n] = co_await socket_.async_write_some(
          std::span<const asio::const_buffer>(gather_.data() + gather_first_, gather_.size() - gather_first_),
          use_nothrow);
      if (ec) {
        failed = true;
        break;
      }
      done = consume(n);
    }
    writing_now_ = false;
  }
  finishing_ = true;
  writer_finished_ = true;
  finished_at_ = Clock::now();
  backlog_.clear();
  writing_.clear();
  gather_.clear();
  boost::system::error_code ignored;
  if (failed) {
    socket_.close(ignored);  // ends the read loop too
  } else {
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
  }
  writer_done_.cancel();
}

asio::awaitable<void> RelayClient::keep_alive(std::shared_ptr<RelayClient> self [[maybe_unused]]) {
  boost::system::error_code ignored;
  while (!ended_) {
    tick_.expires_after(limits_.tick);
    co_await tick_.async_wait(use_nothrow);
    if (ended_ || !socket_.is_open()) break;
    const auto now = Clock::now();
    const bool stalled = writing_now_ && now - last_write_progress_ > limits_.write_stall;
    const bool idle = now - last_read_ > limits_.idle_limit;
    // Our close frame is out: the peer has a moment to answer it.
    const bool lingering = writer_finished_ && now - finished_at_ > linger_limit;
    if (stalled || idle || lingering) {
      socket_.close(ignored);  // every pending operation ends with an error
      break;
    }
    if (!finishing_ && !ping_pending_ && now - last_read_ > limits_.ping_after) {
      ping_pending_ = true;
      backlog_.push_control(make_shared_frame(WsOpcode::ping, {}));
      flush();
    }
  }
}

}  // namespace mirthwick
