#include "lan_room/accept_loop.hpp"

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>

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

// The open connections of one port, in all and per peer address.
class OpenConnections : public std::enable_shared_from_this<OpenConnections> {
 public:
  OpenConnections(std::size_t cap, std::size_t cap_per_address) : cap_(cap), cap_per_address_(cap_per_address) {}

  // A slot for a connection from `peer`, or none when the port or the
  // address is full.
  ConnectionSlot take(const asio::ip::address& peer) {
    std::lock_guard lock(mutex_);
    std::size_t& of_peer = per_address_[peer];
    const bool device = !peer.is_loopback();  // loopback: the host's page, the tunnel client
    if (total_ >= cap_ || (device && of_peer >= cap_per_address_)) {
      if (of_peer == 0) per_address_.erase(peer);
      return nullptr;
    }
    ++total_;
    ++of_peer;
    return ConnectionSlot(this, [self = shared_from_this(), peer](void*) { self->release(peer); });
  }

 private:
  void release(const asio::ip::address& peer) {
    std::lock_guard lock(mutex_);
    --total_;
    auto it = per_address_.find(peer);
    if (--it->second == 0) per_address_.erase(it);
  }

  const std::size_t cap_;
  const std::size_t cap_per_address_;
  std::mutex mutex_;  // slots are released on the connections' own strands
  std::size_t total_ = 0;
  std::map<asio::ip::address, std::size_t> per_address_;
};

}  // namespace

asio::awaitable<void> holding(ConnectionSlot slot [[maybe_unused]], asio::awaitable<void> work) {
  co_await std::move(work);
}

asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, std::shared_ptr<std::atomic<bool>> running,
                                  AcceptOptions options) {
  auto open = std::make_shared<OpenConnections>(options.cap, options.cap_per_address);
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
    boost::system::error_code peer_ec;
    const tcp::endpoint peer = socket.remote_endpoint(peer_ec);
    ConnectionSlot slot = peer_ec ? nullptr : open->take(peer.address());
    if (!slot) {
      boost::system::error_code ignored;
      socket.close(ignored);  // refused at once
      continue;
    }
    options.start(std::move(socket), std::move(slot));
  }
  boost::system::error_code ignored;
  acceptor.close(ignored);
}

}  // namespace mirthwick
