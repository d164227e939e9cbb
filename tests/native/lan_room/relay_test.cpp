// The room relay over real WebSocket connections on both ports.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "support/room_service.hpp"

namespace mirthwick {
namespace {

using test::WsClient;

class Relay : public ::testing::Test {
 protected:
  void SetUp() override { service_.start_room(); }

  bool locked() {
    std::lock_guard lock(service_.state().room_info->mutex);
    return service_.state().room_info->record && service_.state().room_info->record->locked;
  }

  test::RoomService service_;
};

std::unique_ptr<WsClient> join(std::uint16_t port, const std::string& path, const std::string& marker) {
  return test::join_relay(port, path, marker);
}

TEST_F(Relay, ATextComesBackToItsSender) {
  WsClient a(9527);
  a.send("hello");
  EXPECT_EQ(a.read(), "hello");
}

TEST_F(Relay, EveryClientSeesEveryTextInTheSameOrder) {
  // 60 texts in all: within the 64 that the channel keeps for a client.
  constexpr int clients = 6;
  constexpr int per_client = 10;
  std::vector<std::unique_ptr<WsClient>> all;
  for (int i = 0; i < clients; ++i) {
    all.push_back(join(i % 2 ? 9526 : 9527, i % 3 ? "/" : "/ws", "join-" + std::to_string(i)));
  }
  std::vector<std::vector<std::string>> seen(clients);
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      for (int k = 0; k < per_client; ++k) all[i]->send("m" + std::to_string(i) + "-" + std::to_string(k));
      while (seen[i].size() < clients * per_client) {
        auto text = all[i]->read();
        if (!text) break;
        if (text->front() == 'm') seen[i].push_back(*text);
      }
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_EQ(seen[0].size(), static_cast<std::size_t>(clients * per_client));
  for (int i = 1; i < clients; ++i) EXPECT_EQ(seen[i], seen[0]) << "client " << i;
}

TEST_F(Relay, ALateClientGetsOnlyLaterTexts) {
  auto early = join(9527, "/", "early");
  auto late = join(9527, "/", "late-here");  // its first message is its own marker
  early->send("after");
  EXPECT_EQ(late->read(), "after");
  EXPECT_EQ(early->read(), "late-here");
  EXPECT_EQ(early->read(), "after");
}

// Texts sent the moment a client has its 101 reach it too: the room holds
// them for it while its handshake is still finishing.
TEST_F(Relay, AClientHasEveryTextSentOnceItsHandshakeIsDone) {
  auto talker = join(9527, "/", "talker");
  for (int round = 0; round < 100; ++round) {
    WsClient newcomer(round % 2 ? 9526 : 9527);
    const std::string text = "right after " + std::to_string(round);
    talker->send(text);
    ASSERT_EQ(newcomer.read(), text) << "round " << round;
    ASSERT_TRUE(test::read_until(*talker, text));
  }
}

struct LockStep {
  const char* text;
  bool locked_after;
};

TEST_F(Relay, RoomLockSetsTheRecordAndIsRelayedUnchanged) {
  auto host = join(9527, "/", "host");
  auto guest = join(9526, "/ws", "guest");
  EXPECT_EQ(host->read(), "guest");
  const std::vector<LockStep> steps = {
      {R"({"type":"ROOM_LOCK","locked":true})", true},
      {R"({"type":"ROOM_LOCK","locked":"false"})", true},
      {R"({"type":"ROOM_LOCK","locked":0})", true},
      {R"({"type":"ROOM_LOCK","locked":null})", true},
      {R"({"type":"ROOM_LOCK"})", true},
      {R"({"type":"room_lock","locked":false})", true},
      {R"({"type":"ROOM_LOCKED","locked":false})", true},
      {R"([{"type":"ROOM_LOCK","locked":false}])", true},
      {R"({"type":"ROOM_LOCK","locked":false} trailing)", true},
      {R"(not json at all)", true},
      {R"({"state":{"type":"ROOM_LOCK","locked":false}})", true},
      {" {\"locked\" : false , \"type\" : \"ROOM_LOCK\"}\r\n", false},
      {R"({"type":"ROOM_LOCK","locked":true,"by":"阿明"})", true},
      {R"({"type":"ROOM_LOCK","locked":false})", false},
  };
  for (const auto& step : steps) {
    guest->send(step.text);  // from a guest as well as from the host
    EXPECT_EQ(host->read(), step.text);
    EXPECT_EQ(guest->read(), step.text);
    EXPECT_EQ(locked(), step.locked_after) << step.text;
  }
}

TEST_F(Relay, BinaryAndPingsAreRelayedToNobody) {
  auto a = join(9527, "/", "a");
  auto b = join(9527, "/", "b");
  EXPECT_EQ(a->read(), "b");
  a->send_binary("binary bytes");
  a->ping();
  b->send_binary("more");
  a->send("after");
  EXPECT_EQ(a->read(), "after");
  EXPECT_EQ(b->read(), "after");
}

TEST_F(Relay, AClientFarBehindGetsEveryTextKeptThenA1013Close) {
  constexpr int texts = 300;  // 19 MiB: more than a client's backlog holds
  const std::string pad(64 * 1024, 'p');
  // Never reads until the others are done, with a small receive buffer.
  auto lagging = std::make_unique<WsClient>(9527, "/", "127.0.0.1", 4096);
  lagging->send("lagging-here");
  auto reader = join(9526, "/", "reader-here");
  WsClient sender(9527);  // only sends

  std::vector<int> reader_seen;
  std::thread reading([&] {
    while (auto text = reader->read()) {
      if (*text == "last") break;
      if (text->rfind("n", 0) == 0) reader_seen.push_back(std::stoi(text->substr(1, text->find(' ') - 1)));
    }
  });
  for (int i = 0; i < texts; ++i) sender.send("n" + std::to_string(i) + " " + pad);
  sender.send("last");
  reading.join();
  ASSERT_EQ(reader_seen.size(), static_cast<std::size_t>(texts)) << "a reading client lost texts";

  std::vector<int> lagging_seen;
  bool got_last = false;
  while (auto text = lagging->read()) {
    if (*text == "last") got_last = true;
    if (text->rfind("n", 0) == 0) lagging_seen.push_back(std::stoi(text->substr(1, text->find(' ') - 1)));
  }
  EXPECT_FALSE(got_last) << "it never fell behind";
  EXPECT_EQ(lagging->close_code(), 1013) << "it must be told why it stops receiving";
  ASSERT_FALSE(lagging_seen.empty());
  // No text skipped before the close: the client never drops out of step silently.
  for (std::size_t i = 0; i < lagging_seen.size(); ++i) EXPECT_EQ(lagging_seen[i], static_cast<int>(i));
}

// Once the stop has answered, the room relays nothing more: a lock message
// that a client sends before it has read the close reaches nobody and does not
// lock the room started since, and both connections are sent away.
TEST_F(Relay, AStoppedRoomSendsItsConnectionsAwayAndTakesNothingMore) {
  auto a = join(9527, "/", "a");
  auto b = join(9526, "/", "b");
  EXPECT_EQ(a->read(), "b");
  EXPECT_EQ(service_.call("stop_host_room").payload, "null");
  {
    std::lock_guard lock(service_.state().room_info->mutex);
    EXPECT_FALSE(service_.state().room_info->record.has_value());
  }
  service_.start_room("5678");
  a->send(R"({"type":"ROOM_LOCK","locked":true})");
  for (auto* client : {b.get(), a.get()}) {
    EXPECT_EQ(client->read(), std::nullopt);
    EXPECT_EQ(client->close_code(), 1001);
  }
  EXPECT_FALSE(locked());
}

}  // namespace
}  // namespace mirthwick
