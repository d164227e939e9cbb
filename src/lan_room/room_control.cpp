#include "lan_room/room_control.hpp"

#include <utility>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/strand.hpp>

namespace mirthwick {

RoomSession::RoomSession(std::vector<tcp::acceptor> web, tcp::acceptor ws, std::shared_ptr<RoomChannel> channel)
    : ws_(std::move(ws)), beacon_(ws_.executor()), beacon_pause_(ws_.executor()), channel_(std::move(channel)) {
  web_.reserve(web.size());
  for (auto& acceptor : web) web_.push_back(std::make_unique<ListeningSocket>(std::move(acceptor)));
}

void RoomSession::close() {
  closed_ = true;
  for (auto& listener : web_) listener->close();
  ws_.close();
  boost::system::error_code ignored;
  beacon_.close(ignored);
  beacon_pause_.cancel();
}

void end_connections_later(const std::shared_ptr<RoomSession>& room) {
  if (!room) return;
  asio::post(room->channel()->strand(), [channel = room->channel()] { channel->close(); });
}

asio::any_io_executor RoomControl::strand(const asio::any_io_executor& base) {
  std::lock_guard lock(mutex_);
  if (!strand_) strand_ = asio::make_strand(base);
  return *strand_;
}

std::optional<asio::any_io_executor> RoomControl::existing_strand() {
  std::lock_guard lock(mutex_);
  return strand_;
}

asio::awaitable<void> stop_current_room(std::shared_ptr<RoomControl> rooms) {
  auto strand = rooms->existing_strand();
  if (!strand) co_return;  // no room was ever started
  // Hop onto the rooms' strand, where the listeners and the beacon use the
  // sockets, close them there; then onto the room's channel strand, where its
  // connections are told to end (each only queues its close, so nothing waits
  // for a peer); and back to the caller's executor.
  auto caller = co_await asio::this_coro::executor;
  co_await asio::dispatch(asio::bind_executor(*strand, asio::use_awaitable));
  std::shared_ptr<RoomSession> stopped = rooms->replace_current(nullptr);
  if (stopped) {
    const auto& channel = stopped->channel();
    co_await asio::dispatch(asio::bind_executor(channel->strand(), asio::use_awaitable));
    channel->close();
  }
  co_await asio::dispatch(asio::bind_executor(caller, asio::use_awaitable));
}

std::shared_ptr<RoomSession> RoomControl::replace_current(std::shared_ptr<RoomSession> next) {
  if (current_) current_->close();
  return std::exchange(current_, std::move(next));
}

}  // namespace mirthwick
