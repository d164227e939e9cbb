// The accept loop that both room ports share: it counts each port's open
// connections and refuses those beyond its cap at once, and it pauses instead
// of spinning while the process is out of descriptors. A port may run several
// loops, one per descriptor of its listening socket, on one count.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <boost/asio/any_io_executor.hpp>

#include "lan_room/listening_socket.hpp"
#include "lan_room/net.hpp"

namespace mirthwick {

// Open connections a port holds at most: far beyond a table of 20, well
// within the usual 1024 descriptors for both ports together.
inline constexpr std::size_t connections_per_port = 256;
// Of those, one device's address holds at most this many, so that one device
// cannot take a port from the others.
inline constexpr std::size_t connections_per_address = 64;
// Loopback peers have no per-device cap: every guest of the public tunnel
// arrives from there. Together they hold at most this many, so that the
// internet cannot lock the Wi-Fi's phones out (the host's own page connects
// from its LAN address).
inline constexpr std::size_t connections_from_loopback = connections_per_port / 2;

// Held by a connection's task for its whole life; releasing it frees the slot.
using ConnectionSlot = std::shared_ptr<void>;

// Runs `work` while holding `slot`.
asio::awaitable<void> holding(ConnectionSlot slot, asio::awaitable<void> work);

// The open connections of one port, in all, per peer address and from
// loopback, shared by every accept loop of the port; taken and released from
// any thread.
class PortConnections : public std::enable_shared_from_this<PortConnections> {
 public:
  explicit PortConnections(std::size_t cap = connections_per_port,
                           std::size_t cap_per_address = connections_per_address,
                           std::size_t cap_loopback = connections_from_loopback)
      : cap_(cap), cap_per_address_(cap_per_address), cap_loopback_(cap_loopback) {}

  // A slot for a connection from `peer`, or none when the port, the address
  // or (for a loopback peer) loopback's share is full.
  ConnectionSlot take(const asio::ip::address& peer);

 private:
  void release(const asio::ip::address& peer);

  const std::size_t cap_;
  const std::size_t cap_per_address_;
  const std::size_t cap_loopback_;
  std::mutex mutex_;
  std::size_t total_ = 0;
  std::size_t loopback_ = 0;
  std::map<asio::ip::address, std::size_t> per_address_;
};

struct AcceptOptions {
  // The port's count; every loop of the port holds the same one.
  std::shared_ptr<PortConnections> open;
  // The executor that each accepted socket is made on.
  std::function<asio::any_io_executor()> socket_executor;
  // Starts the task of an accepted connection (must not wait for it).
  std::function<void(tcp::socket, ConnectionSlot)> start;
};

// Accepts on `listening` until it is closed or `running` goes off, then
// closes it. Runs on the listener's strand; the listener must outlive the loop.
asio::awaitable<void> accept_loop(ListeningSocket& listening, std::shared_ptr<std::atomic<bool>> running,
                                  AcceptOptions options);

}  // namespace mirthwick
