/*
 * Guards one acceptor with a mutex for its accepts, state check and close, and spreads one bound
 * socket over several acceptors. Each acceptor from share_listening has its own descriptor, so
 * closing one leaves the others listening. A second close does nothing.
 */
#include "lan_room/listening_socket.hpp"

#include <unistd.h>

#include <boost/asio/async_result.hpp>
#include <boost/asio/strand.hpp>

namespace mirthwick {

bool ListeningSocket::is_open() {
  std::lock_guard lock(mutex_);
  return acceptor_.is_open();
}

asio::awaitable<std::tuple<boost::system::error_code, tcp::socket>> ListeningSocket::accept(
    asio::any_io_executor socket_executor) {
  return asio::async_initiate<decltype(use_nothrow), void(boost::system::error_code, tcp::socket)>(
      [this](auto handler, asio::any_io_executor on) {
        std::lock_guard lock(mutex_);
        acceptor_.async_accept(on, std::move(handler));  // a closed acceptor fails it at once
      },
      use_nothrow, std::move(socket_executor));
}

void ListeningSocket::close() {
  std::lock_guard lock(mutex_);
  if (!acceptor_.is_open()) return;
  boost::system::error_code ec;
  // The descriptor comes back still open, so the ::close below has to free it.
  const int descriptor = acceptor_.release(ec);
  if (ec) {
    acceptor_.close(ec);
    return;
  }
  ::close(descriptor);
}

std::vector<tcp::acceptor> share_listening(tcp::acceptor listening, unsigned count, const asio::any_io_executor& pool) {
  std::vector<tcp::acceptor> all;
  all.reserve(count > 0 ? count : 1);
  // Read before the move below, which leaves `listening` without its descriptor.
  const int descriptor = listening.native_handle();
  const auto protocol = listening.local_endpoint().protocol();
  all.push_back(std::move(listening));
  // A count of 0 or 1 gives back the original alone; with 4, a failing second dup() leaves two.
  while (all.size() < count) {
    const int copy = ::dup(descriptor);
    if (copy < 0) break;
    boost::system::error_code ec;
    tcp::acceptor acceptor(asio::make_strand(pool));
    acceptor.assign(protocol, copy, ec);
    // The acceptor did not take `copy` over, so it would leak unless closed here.
    if (ec) {
      ::close(copy);
      break;
    }
    all.push_back(std::move(acceptor));
  }
  return all;
}

}  // namespace mirthwick
