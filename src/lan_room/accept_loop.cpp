#include "lan_room/accept_loop.hpp"

#include <cerrno>
#include <chrono>

#include <boost/asio/steady_timer.hpp>

namespace mirthwick {

namespace {

// How long an accept loop rests when the process has no descriptor left.
constexpr auto exhausted_pause = std::chrono::milliseconds(100);

bool out_of_resources(const boost::system::error_code& ec) {
  if (ec.category() != boost::system::system_category()) return false;
  const int e = ec.value();
  return e == EMFILE || e == ENFILE || e == ENOBUFS || e == ENOMEM;
}

}  // namespace

asio::awaitable<void> holding(ConnectionSlot slot [[maybe_unused]], asio::awaitable<void> work) {
  co_await std::move(work);
}

asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, std::shared_ptr<std::atomic<bool>> running,
                                  AcceptOptions options) {
  auto open = std::make_shared<std::atomic<std::size_t>>(0);
  asio::steady_timer pause(co_await asio::this_coro::executor);
  while (acceptor.is_open() && running->load()) {
    auto [ec, socket] = co_await acceptor.async_accept(options.socket_executor(), use_nothrow);
    if (ec) {
      if (out_of_resources(ec)) {
        pause.expires_after(exhausted_pause);
        co_await pause.async_wait(use_nothrow);
      }
      continue;
    }
    if (open->load() >= options.cap) {
      boost::system::error_code ignored;
      socket.close(ignored);  // refused at once
      continue;
    }
    open->fetch_add(1);
    ConnectionSlot slot(nullptr, [open](void*) { open->fetch_sub(1); });
    options.start(std::move(socket), std::move(slot));
  }
  boost::system::error_code ignored;
  acceptor.close(ignored);
}

}  // namespace mirthwick
