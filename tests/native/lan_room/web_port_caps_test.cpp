// The web port takes connections on several accept loops at once (one per
// thread of the pool); its caps count the port as one, across all of them.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <memory>
#include <string>
#include <vector>

#include "lan_room/accept_loop.hpp"
#include "support/room_service.hpp"

namespace mirthwick {
namespace {

const std::string upgrade =
    "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// A WebSocket client of 9526 that stays in the relay once it is let in.
struct Guest {
  asio::io_context io;
  tcp::socket socket{io};
  bool joined = false;  // else the port closed it at once
};

// Connects `count` guests from `host` to 9526, one after another, each
// upgraded or closed before the next connects.
std::vector<std::unique_ptr<Guest>> connect_guests(int count, const std::string& host) {
  std::vector<std::unique_ptr<Guest>> guests;
  for (int i = 0; i < count; ++i) {
    auto guest = std::make_unique<Guest>();
    guest->socket.connect(tcp::endpoint(asio::ip::make_address(host), 9526));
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
  test::RoomService service;
  service.start_room();
  // Loopback peers count only towards the port's cap.
  auto guests = connect_guests(connections_per_port + 40, "127.0.0.1");
  EXPECT_EQ(joined(guests), static_cast<int>(connections_per_port));
}

TEST(WebPortCaps, TheAddressCapHoldsAcrossAllItsAcceptLoops) {
  test::RoomService service;
  service.start_room();
  // From the namespace's LAN address: a device, not loopback.
  auto guests = connect_guests(connections_per_address + 30, test::lan_address);
  EXPECT_EQ(joined(guests), static_cast<int>(connections_per_address));
}

}  // namespace
}  // namespace mirthwick
