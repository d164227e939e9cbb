// Starting, stopping and restarting rooms: each room owns both ports and its
// own channel, a room that stops sends its clients away, and a port that
// cannot be bound leaves no room running.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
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
      // The previous room sent its clients away; the new room's go on.
      for (WsClient* old : {old_ws.get(), old_web.get()}) {
        EXPECT_EQ(old->read(std::chrono::seconds(2)), std::nullopt);
        EXPECT_EQ(old->close_code(), 1001) << "round " << id;
      }
      ws->send("still-" + id);
      EXPECT_EQ(web->read(), "still-" + id);
      EXPECT_EQ(ws->read(), "still-" + id);
    }
    old_ws = std::move(ws);
    old_web = std::move(web);
    if (::testing::Test::HasFailure()) break;
  }

  // Two clients of the last room that do not read, one on each port, while a
  // third fills their queues: the stop must not wait for them.
  std::vector<std::unique_ptr<WsClient>> slow;
  for (std::uint16_t port : {std::uint16_t{9527}, std::uint16_t{9526}}) {
    slow.push_back(std::make_unique<WsClient>(port, "/", "127.0.0.1", 4096));
    const std::string marker = "slow-" + std::to_string(port);
    slow.back()->send(marker);
    ASSERT_TRUE(test::read_until(*slow.back(), marker));
  }
  const std::string big(128 * 1024, 'q');
  constexpr int queued = 40;  // 5 MiB for each of them
  for (int i = 0; i < queued; ++i) old_ws->send(std::to_string(i) + big);
  old_ws->send("queued-last");
  ASSERT_TRUE(test::read_until(*old_ws, "queued-last")) << "relayed to every client before the stop";

  // The stop answers only once the listeners are closed: both ports refuse at once.
  EXPECT_EQ(service.call("stop_host_room", boost::json::object(), std::chrono::seconds(2)).payload, "null");
  const auto stopped = std::chrono::steady_clock::now();
  EXPECT_TRUE(refuses(9526));
  EXPECT_TRUE(refuses(9527));
  // Each client gets what was queued for it, in order, then a going-away close.
  std::vector<WsClient*> queued_for = {slow[0].get(), slow[1].get(), old_web.get()};
  for (WsClient* client : queued_for) {
    int seen = 0;
    std::optional<std::string> text;
    while ((text = client->read()) && *text != "queued-last") {
      if (text->rfind("slow-", 0) == 0) continue;  // a later join's marker
      EXPECT_EQ(*text, std::to_string(seen) + big);
      ++seen;
    }
    EXPECT_EQ(seen, queued);
    EXPECT_EQ(text, "queued-last");
  }
  for (WsClient* client : {slow[0].get(), slow[1].get(), old_web.get(), old_ws.get()}) {
    EXPECT_EQ(client->read(), std::nullopt);
    EXPECT_EQ(client->close_code(), 1001);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(3)) << "closes wait for no time limit";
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
