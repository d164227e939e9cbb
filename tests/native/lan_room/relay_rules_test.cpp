#include <gtest/gtest.h>

#include <vector>

#include "lan_room/relay.hpp"
#include "lan_room/room_channel.hpp"

namespace mirthwick {
namespace {

struct LockCase {
  const char* text;
  std::optional<bool> expected;
};

TEST(RoomLock, OnlyATopLevelObjectWithTheExactTypeAndABoolean) {
  const std::vector<LockCase> cases = {
      {R"({"type":"ROOM_LOCK","locked":true})", true},
      {R"({"type":"ROOM_LOCK","locked":false})", false},
      {R"( {"locked":true,"type":"ROOM_LOCK","x":[1]} )" "\r\n\t", true},
      {R"({"type":"ROOM\u005fLOCK","locked":true})", true},
      {R"({"type":"ROOM_LOCK","locked":"true"})", std::nullopt},
      {R"({"type":"ROOM_LOCK","locked":1})", std::nullopt},
      {R"({"type":"ROOM_LOCK","locked":null})", std::nullopt},
      {R"({"type":"ROOM_LOCK"})", std::nullopt},
      {R"({"type":"room_lock","locked":true})", std::nullopt},
      {R"({"type":"ROOM_LOCK ","locked":true})", std::nullopt},
      {R"({"type":"ROOM_LOC","locked":true})", std::nullopt},
      {R"({"state":{"type":"ROOM_LOCK","locked":true}})", std::nullopt},
      {R"([{"type":"ROOM_LOCK","locked":true}])", std::nullopt},
      {R"({"type":"ROOM_LOCK","locked":true} x)", std::nullopt},
      {R"({"type":"ROOM_LOCK","locked":true}{})", std::nullopt},
      {"not json", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(room_lock_value(c.text), c.expected) << c.text;
}

SharedText text(int i) { return std::make_shared<const std::string>(std::to_string(i)); }

TEST(TextBacklog, KeepsSixtyFourAndResumesAtTheOldestKept) {
  TextBacklog backlog;
  for (int i = 0; i < 64; ++i) backlog.push(text(i));
  EXPECT_EQ(backlog.take_lost(), 0u);
  for (int i = 64; i < 100; ++i) backlog.push(text(i));
  EXPECT_EQ(backlog.size(), 64u);
  EXPECT_EQ(backlog.take_lost(), 36u);
  EXPECT_EQ(*backlog.pop(), "36");
}

class Recorder : public RoomSubscriber {
 public:
  void deliver(const SharedText& t) override { seen.push_back(t); }
  std::vector<SharedText> seen;
};

TEST(RoomChannel, OneSharedTextPerSendToEverySubscriberOfThatMoment) {
  RoomChannel channel;
  EXPECT_FALSE(channel.send("nobody"));
  auto a = std::make_shared<Recorder>();
  channel.subscribe(a);
  EXPECT_TRUE(channel.send("one"));
  auto b = std::make_shared<Recorder>();
  channel.subscribe(b);
  EXPECT_TRUE(channel.send("two"));
  ASSERT_EQ(a->seen.size(), 2u);
  ASSERT_EQ(b->seen.size(), 1u);
  EXPECT_EQ(a->seen[1].get(), b->seen[0].get());  // wrapped once, shared
  a.reset();
  b.reset();
  EXPECT_FALSE(channel.send("gone"));
}

}  // namespace
}  // namespace mirthwick
