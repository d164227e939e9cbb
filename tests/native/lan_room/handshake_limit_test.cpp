// A connection that never completes its WebSocket handshake is closed after
// 10 s on either port (on 9526 after the 3 s its head may take) instead of
// holding its task for ever.
#include <gtest/gtest.h>

#include <future>

#include "support/room_service.hpp"

namespace mirthwick {
namespace {

TEST(HandshakeLimit, UnfinishedHandshakesAreClosedOnBothPorts) {
  test::RoomService service;
  service.start_room();
  const std::string partial = "GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
  auto relay_port = std::async(std::launch::async, [&] { return test::raw_exchange(9527, partial, std::chrono::seconds(20)); });
  auto web_port = std::async(std::launch::async, [&] { return test::raw_exchange(9526, partial, std::chrono::seconds(20)); });
  auto silent = std::async(std::launch::async, [] { return test::raw_exchange(9527, "", std::chrono::seconds(20)); });
  for (auto* f : {&relay_port, &web_port, &silent}) {
    auto answer = f->get();
    EXPECT_FALSE(answer.timed_out) << "still open after 20 s";
  }
}

}  // namespace
}  // namespace mirthwick
