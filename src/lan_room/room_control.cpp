#include "lan_room/room_control.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/strand.hpp>

namespace mirthwick {

RoomSession::RoomSession(tcp::acceptor web, tcp::acceptor ws)
    : web_(std::move(web)), ws_(std::move(ws)), beacon_(web_.get_executor()), beacon_pause_(web_.get_executor()) {}

void RoomSession::close() {
  closed_ = true;
  boost::system::error_code ignored;
  web_.close(ignored);
  ws_.close(ignored);
  beacon_.close(ignored);
  beacon_pause_.cancel();
}

asio::any_io_executor RoomControl::strand(const asio::any_io_executor& base) {
  std::lock_guard lock(mutex_);
  if (!strand_) strand_ = asio::make_strand(base);
  return *strand_;
}

asio::awaitable<void> RoomControl::stop_current() {
  std::optional<asio::any_io_executor> strand;
  {
    std::lock_guard lock(mutex_);
    strand = strand_;
  }
  if (!strand) co_return;  // no room was ever started
  // The close itself runs on the rooms' strand (the caller resumes on its own
  // executor afterwards), where the listeners and the beacon use the sockets.
  co_await asio::co_spawn(
      *strand,
      [self = shared_from_this()]() -> asio::awaitable<void> {
        self->replace_current(nullptr);
        co_return;
      },
      asio::use_awaitable);
}

void RoomControl::replace_current(std::shared_ptr<RoomSession> next) {
  if (current_) current_->close();
  current_ = std::move(next);
}

}  // namespace mirthwick
