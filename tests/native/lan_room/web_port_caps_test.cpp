// The web port takes connections on several accept loops at once (one per
// thread of the pool); its caps count the port as one, across all of them.
// Loopback peers (the tunnel's guests) hold at most half of either port.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lan_room/accept_loop.hpp"
#include "support/room_service.hpp"

namespace mirthwick {
namespace {

const std::string upgrade =
    "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// Two more devices on the namespace's Wi-Fi, beside test::lan_address.
const std::string second_device = "10.231.0.3";
const std::string third_device = "10.231.0.4";

void add_devices() {
  for (const auto& address : {second_device, third_device}) {
    ASSERT_EQ(std::system(("ip addr replace " + address + "/24 dev wlan0").c_str()), 0) << address;
  }
}

// A WebSocket client that stays in the relay once it is let in.
struct Guest {
  asio::io_context io;
  tcp::socket socket{io};
  bool joined = false;  // else the port closed it at once
};

// Connects `count` guests from `source` to `port` (on loopback from a 127/8
// source, else on the LAN address), one after another, each upgraded or
// closed before the next connects. A source of "127.0.0.*" takes 127.0.0.1
// to 127.0.0.8 in turn.
std::vector<std::unique_ptr<Guest>> connect_guests(int count, const std::string& source, std::uint16_t port = 9526) {
  const bool loopback = source.starts_with("127.");
  std::vector<std::unique_ptr<Guest>> guests;
  for (int i = 0; i < count; ++i) {
    auto guest = std::make_unique<Guest>();
    const std::string from = source == "127.0.0.*" ? "127.0.0." + std::to_string(1 + i % 8) : source;
    guest->socket.open(tcp::v4());
    guest->socket.bind(tcp::endpoint(asio::ip::make_address(from), 0));
    guest->socket.connect(tcp::endpoint(asio::ip::make_address(loopback ? "127.0.0.1" : test::lan_address), port));
    asio::write(guest->socket, asio::buffer(upgrade));
    timeval limit{10, 0};  // so that a server that neither answers nor closes fails the test
    ::setsockopt(guest->socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string head;
    char chunk[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const auto n = ::recv(guest->socket.native_handle(), chunk, sizeof chunk, 0);
      if (n <= 0) break;
      head.append(chunk, static_cast<std::size_t>(n));
    }
    guest->joined = head.rfind("HTTP/1.1 101", 0) == 0;
    guests.push_back(std::move(guest));
  }
  return guests;
}

int joined(const std::vector<std::unique_ptr<Guest>>& guests) {
  int n = 0;
  for (const auto& g : guests) n += g->joined;
  return n;
}

TEST(WebPortCaps, ThePortCapHoldsAcrossAllItsAcceptLoops) {
  add_devices();
  test::RoomService service;
  service.start_room();
  // Loopback's half, then two devices' shares fill the port.
  auto tunnel = connect_guests(connections_from_loopback, "127.0.0.*");
  auto first = connect_guests(connections_per_address, test::lan_address);
  auto second = connect_guests(connections_per_address, second_device);
  ASSERT_EQ(joined(tunnel) + joined(first) + joined(second), static_cast<int>(connections_per_port));
  EXPECT_EQ(joined(connect_guests(10, third_device)), 0) << "the port is full";
}

TEST(WebPortCaps, TheAddressCapHoldsAcrossAllItsAcceptLoops) {
  test::RoomService service;
  service.start_room();
  // From the namespace's LAN address: a device, not loopback.
  auto guests = connect_guests(connections_per_address + 30, test::lan_address);
  EXPECT_EQ(joined(guests), static_cast<int>(connections_per_address));
}

TEST(WebPortCaps, LoopbackPeersTogetherHoldHalfOfEitherPort) {
  test::RoomService service;
  service.start_room();
  for (const std::uint16_t port : {WEB_PORT, WS_PORT}) {
    // From eight loopback addresses: loopback counts as one.
    auto tunnel = connect_guests(connections_from_loopback + 40, "127.0.0.*", port);
    EXPECT_EQ(joined(tunnel), static_cast<int>(connections_from_loopback)) << port;
    EXPECT_EQ(joined(connect_guests(1, test::lan_address, port)), 1) << port << ": a phone is locked out";

    // A loopback guest that leaves gives its place back.
    tunnel.front()->socket.close();
    bool rejoined = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!rejoined && std::chrono::steady_clock::now() < until) {
      auto late = connect_guests(1, "127.0.0.1", port);
      rejoined = joined(late) == 1;
      if (!rejoined) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(rejoined) << port;
  }
}

}  // namespace
}  // namespace mirthwick
