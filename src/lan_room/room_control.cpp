#include "lan_room/room_control.hpp"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/strand.hpp>

namespace mirthwick {

RoomSession::RoomSession(std::vector<tcp::acceptor> web, tcp::acceptor ws)
    : ws_(std::move(ws)), beacon_(ws_.executor()), beacon_pause_(ws_.executor()) {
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
  // sockets, close them there, and hop back to the caller's executor.
  auto caller = co_await asio::this_coro::executor;
  co_await asio::dispatch(asio::bind_executor(*strand, asio::use_awaitable));
  rooms->replace_current(nullptr);
  co_await asio::dispatch(asio::bind_executor(caller, asio::use_awaitable));
}

void RoomControl::replace_current(std::shared_ptr<RoomSession> next) {
  if (current_) current_->close();
  current_ = std::move(next);
}

}  // namespace mirthwick
