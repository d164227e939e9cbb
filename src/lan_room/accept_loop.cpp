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

ConnectionSlot PortConnections::take(const asio::ip::address& peer) {
  std::lock_guard lock(mutex_);
  std::size_t& of_peer = per_address_[peer];
  const bool loopback = peer.is_loopback();  // the tunnel's client, for every guest it carries
  const bool full = loopback ? loopback_ >= cap_loopback_ : of_peer >= cap_per_address_;
  if (total_ >= cap_ || full) {
    if (of_peer == 0) per_address_.erase(peer);
    return nullptr;
  }
  ++total_;
  if (loopback) ++loopback_;
  ++of_peer;
  return ConnectionSlot(this, [self = shared_from_this(), peer](void*) { self->release(peer); });
}

void PortConnections::release(const asio::ip::address& peer) {
  std::lock_guard lock(mutex_);
  --total_;
  if (peer.is_loopback()) --loopback_;
  auto it = per_address_.find(peer);
  if (--it->second == 0) per_address_.erase(it);
}

asio::awaitable<void> holding(ConnectionSlot slot [[maybe_unused]], asio::awaitable<void> work) {
  co_await std::move(work);
}

asio::awaitable<void> accept_loop(ListeningSocket& listening, std::shared_ptr<std::atomic<bool>> running,
                                  AcceptOptions options) {
  asio::steady_timer pause(co_await asio::this_coro::executor);
  while (listening.is_open() && running->load()) {
    auto [ec, socket] = co_await listening.accept(options.socket_executor());
    if (ec) {
      if (out_of_resources(ec)) {
        pause.expires_after(exhausted_pause);
        co_await pause.async_wait(use_nothrow);
      }
      continue;
    }
    boost::system::error_code peer_ec;
    const tcp::endpoint peer = socket.remote_endpoint(peer_ec);
    ConnectionSlot slot = peer_ec ? nullptr : options.open->take(peer.address());
    if (!slot) {
      boost::system::error_code ignored;
      socket.close(ignored);  // refused at once
      continue;
    }
    options.start(std::move(socket), std::move(slot));
  }
  listening.close();
}

}  // namespace mirthwick
