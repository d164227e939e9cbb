// Starting, stopping and restarting rooms: each room owns both ports and its
// own channel, and a port that cannot be bound leaves no room running.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "lan_room/net.hpp"
#include "support/room_service.hpp"

namespace mirthwick {
namespace {

using test::WsClient;

bool refuses(std::uint16_t port) {
  boost::asio::io_context io;
  tcp::socket socket(io);
  boost::system::error_code ec;
  socket.connect(tcp::endpoint(asio::ip::make_address(test::lan_address), port), ec);
  return ec == asio::error::connection_refused;
}

std::unique_ptr<WsClient> join(std::uint16_t port, const std::string& path, const std::string& marker) {
  return test::join_relay(port, path, marker);
}

TEST(RoomLifecycle, FiftyRestartsEachOwnBothPortsAndAChannelOfTheirOwn) {
  test::RoomService service;
  std::unique_ptr<WsClient> old_web, old_ws;
  for (int i = 0; i < 50; ++i) {
    const std::string id = std::to_string(1000 + i);
    if (i % 2) service.call("stop_host_room");  // leave and create again at once; else create while running
    auto record = service.start_room(id, "h");
    ASSERT_EQ(record.at("roomId"), id.c_str());

    auto ws = join(9527, "/ws", "ws-" + id);
    auto web = join(9526, "/", "web-" + id);
    EXPECT_EQ(ws->read(), "web-" + id) << "both ports share the new room's channel";
    ws->send("new-" + id);
    EXPECT_EQ(web->read(), "new-" + id);
    EXPECT_EQ(ws->read(), "new-" + id);

    if (old_ws) {
      // The previous room's clients stay on the previous channel.
      old_ws->send("old-" + id);
      EXPECT_EQ(old_web->read(), "old-" + id);
      EXPECT_EQ(old_ws->read(), "old-" + id);
    }
    old_ws = std::move(ws);
    old_web = std::move(web);
    if (::testing::Test::HasFailure()) break;
  }
  // The stop answers only once the listeners are closed: both ports refuse at once.
  service.call("stop_host_room");
  EXPECT_TRUE(refuses(9526));
  EXPECT_TRUE(refuses(9527));
  old_ws->send("after-stop");
  EXPECT_EQ(old_web->read(), "after-stop");
}

struct HeldPort {
  std::uint16_t port;
  std::string line;
  std::uint16_t other;
};

TEST(RoomLifecycle, APortHeldElsewhereFailsTheStartAndLeavesNothingRunning) {
  const std::vector<HeldPort> cases = {
      {9526, "9526 端口监听失败: Address already in use (os error 98)", 9527},
      {9527, "9527 端口监听失败: Address already in use (os error 98)", 9526},
  };
  for (const auto& c : cases) {
    test::RoomService service;
    boost::asio::io_context io;
    tcp::acceptor holder(io, tcp::endpoint(asio::ip::address_v4::any(), c.port));

    ::testing::internal::CaptureStderr();
    auto answer = service.call("start_host_room", boost::json::object{{"roomId", "2222"}, {"hostName", "h"}});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.payload, c.line);
    EXPECT_EQ(err, c.line + "\n");
    EXPECT_FALSE(service.state().running->load());
    {
      std::lock_guard lock(service.state().room_info->mutex);
      EXPECT_FALSE(service.state().room_info->record.has_value());
    }
    EXPECT_TRUE(refuses(c.other)) << "the other listener is closed";
    holder.close();

    // Once the port is free again a room starts normally.
    EXPECT_EQ(service.start_room("3333", "h").at("roomId"), "3333");
    WsClient client(c.port, "/");
    client.send("x");
    EXPECT_EQ(client.read(), "x");
  }
}

// A second instance of the program (here a second service in this process)
// cannot share a port that a running room listens on: its start fails, and
// the first room keeps every connection.
TEST(RoomLifecycle, ASecondInstanceFailsToStartWhileARoomHoldsThePorts) {
  test::RoomService first;
  first.start_room("4444", "h");
  test::RoomService second;
  ::testing::internal::CaptureStderr();
  auto answer = second.call("start_host_room", boost::json::object{{"roomId", "5555"}, {"hostName", "h"}});
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.payload, "9526 端口监听失败: Address already in use (os error 98)");
  for (int i = 0; i < 20; ++i) {
    auto web = join(9526, "/", "web-" + std::to_string(i));
    auto ws = join(9527, "/ws", "ws-" + std::to_string(i));
    EXPECT_TRUE(test::read_until(*web, "ws-" + std::to_string(i))) << "both clients are in the first room";
  }
}

}  // namespace
}  // namespace mirthwick
