// One descriptor of a room port's listening socket and the acceptor over it.
// The port may have several, each a dup() of the one bound descriptor, so that
// several accept loops take its connections at once; the port refuses only
// once every one of them is closed.
#pragma once

#include <mutex>
#include <tuple>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

#include "lan_room/net.hpp"

namespace mirthwick {

// Its accept loop uses it on one strand while the room's stop closes it from
// the rooms' strand: an acceptor takes no two calls at once, so each call is
// made under a mutex (an accept only starts under it; the wait does not hold it).
class ListeningSocket {
 public:
  explicit ListeningSocket(tcp::acceptor acceptor) : acceptor_(std::move(acceptor)) {}
  ~ListeningSocket() { close(); }
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;

  // The strand its accept loop runs on (the acceptor's own executor).
  asio::any_io_executor executor() const { return executor_; }
  bool is_open();

  // Accepts one connection, its socket made on `socket_executor`; fails with
  // an error once the socket is closed.
  asio::awaitable<std::tuple<boost::system::error_code, tcp::socket>> accept(asio::any_io_executor socket_executor);

  // Ends a pending accept and closes the descriptor. It takes the descriptor
  // out of the reactor before closing it: the reactor's registration would
  // otherwise outlive the close while a dup keeps the socket open.
  void close();

 private:
  std::mutex mutex_;
  tcp::acceptor acceptor_;
  const asio::any_io_executor executor_ = acceptor_.get_executor();
};

// `listening` and up to `count` - 1 more acceptors, each over a dup() of its
// descriptor and on a strand of its own made from `pool`. Fewer when the
// process is out of descriptors: one suffices.
std::vector<tcp::acceptor> share_listening(tcp::acceptor listening, unsigned count, const asio::any_io_executor& pool);

}  // namespace mirthwick
