/*
 * Pins the relay rules that need no network: which texts count as a lock message, how much a
 * backlog may hold, how a channel hands out frames and how those frames are encoded. Limits and
 * subscribers are built by hand. The io_context only supplies an executor and is never run, so the
 * channel checks rely on delivery having happened by the time send, close or subscribe returns.
 * Expected frames are spelled out as raw bytes, so the encoder is not checked against itself.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "lan_room/relay.hpp"
#include "lan_room/room_channel.hpp"
#include "lan_room/ws_frame.hpp"

namespace mirthwick {
namespace {

// An expected std::nullopt means the text is no lock message at all, which differs from false, a
// valid request to unlock.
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

TEST(RoomLock, MembersOfAnyDepthBesideTheLockAreRead) {
  // A reader that called itself once per bracket could run out of stack at 100000 levels. The
  // value is valid JSON, so the lock must be found whether it stands before or after it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(room_lock_value(R"({"type":"ROOM_LOCK","state":)" + deep + R"(,"locked":true})"), true);
  EXPECT_EQ(room_lock_value(R"({"state":)" + deep + R"(,"type":"ROOM_LOCK","locked":false})"), false);
  // So is a fault however deep it lies.
  for (const std::string fault : {"1,,2", "[}", "\"open", "nul", "{\"a\"}", "-"}) {
    const std::string bad = std::string(1000, '[') + fault + std::string(1000, ']');
    EXPECT_EQ(room_lock_value(R"({"type":"ROOM_LOCK","state":)" + bad + R"(,"locked":true})"), std::nullopt) << fault;
  }
  // Unbalanced nesting is no JSON at all.
  EXPECT_EQ(room_lock_value(R"({"type":"ROOM_LOCK","locked":true,"x":)" + std::string(100000, '[') + "}"),
            std::nullopt);
  // A repeated key counts with its last value, as JSON.parse reads it.
  EXPECT_EQ(room_lock_value(R"({"type":"ROOM_LOCK","locked":true,"locked":false})"), false);
  // The later type replaces the matching one, so the text is no longer a lock message.
  EXPECT_EQ(room_lock_value(R"({"type":"ROOM_LOCK","locked":true,"type":"STATE_SYNC"})"), std::nullopt);
  // The last value decides even with the wrong type; the earlier true is no fallback.
  EXPECT_EQ(room_lock_value(R"({"type":"ROOM_LOCK","locked":true,"locked":1})"), std::nullopt);
  EXPECT_EQ(room_lock_value(R"({"type":"ROOM_LOCK","locked":true,})"), std::nullopt);
}

SharedFrame frame_of(std::size_t size) { return std::make_shared<const std::string>(size, 'x'); }

TEST(FrameBacklog, BoundedInFramesAndInBytesUntilWritten) {
  RelayLimits limits;
  limits.backlog_texts = 4;
  limits.backlog_bytes = 100;
  FrameBacklog backlog(limits);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(backlog.push(frame_of(10)));
  // Only the frame count refuses this one: its 50 bytes in total would fit in 100.
  EXPECT_FALSE(backlog.push(frame_of(10))) << "a fifth frame";
  std::deque<SharedFrame> writing;
  backlog.take_all(writing);
  EXPECT_EQ(writing.size(), 4u);
  EXPECT_FALSE(backlog.push(frame_of(10))) << "taken frames count until they are written";
  // Frees both counts at once, 4 frames and 40 bytes, so the next push starts from zero.
  backlog.written(4, 40);
  EXPECT_TRUE(backlog.push(frame_of(90)));
  EXPECT_FALSE(backlog.push(frame_of(11))) << "101 bytes";
  // The refused frame added nothing, so 90 + 10 reaches the limit of 100 exactly, which is still
  // allowed.
  EXPECT_TRUE(backlog.push(frame_of(10)));
  backlog.push_control(frame_of(2));  // a pong or close always fits
  // Control frames pass the limit but are counted: 100 + 2.
  EXPECT_EQ(backlog.bytes(), 102u);
}

// Keeps the shared pointers themselves, so that a test can compare addresses, and counts closings
// so that a repeated one would show.
class Recorder : public RoomSubscriber {
 public:
  void deliver(const SharedFrame& f) override { seen.push_back(f); }
  void room_closed() override { ++told_closed; }
  std::vector<SharedFrame> seen;
  int told_closed = 0;
};

TEST(RoomChannel, OneSharedFramePerSendToEverySubscriberOfThatMoment) {
  boost::asio::io_context io;
  RoomChannel channel(io.get_executor());
  EXPECT_FALSE(channel.send("nobody"));
  Recorder a;
  channel.subscribe(&a);
  EXPECT_TRUE(channel.send("one"));
  Recorder b;
  channel.subscribe(&b);
  EXPECT_TRUE(channel.send("two"));
  ASSERT_EQ(a.seen.size(), 2u);
  ASSERT_EQ(b.seen.size(), 1u);
  EXPECT_EQ(a.seen[1].get(), b.seen[0].get());  // framed once, shared
  EXPECT_EQ(*a.seen[0], std::string("\x81\x03one", 5));
  channel.unsubscribe(&a);
  channel.unsubscribe(&b);
  EXPECT_FALSE(channel.send("gone"));
}

TEST(RoomChannel, AClosedChannelTellsEverySubscriberOnceAndLaterOnesAtOnceAndSendsNothing) {
  boost::asio::io_context io;
  RoomChannel channel(io.get_executor());
  Recorder a, b;
  channel.subscribe(&a);
  channel.subscribe(&b);
  channel.close();
  channel.close();
  EXPECT_EQ(a.told_closed, 1);
  EXPECT_EQ(b.told_closed, 1);
  Recorder late;  // its handshake was still under way when the room stopped
  channel.subscribe(&late);
  EXPECT_EQ(late.told_closed, 1);
  EXPECT_FALSE(channel.send("after"));
  EXPECT_TRUE(a.seen.empty() && late.seen.empty());
  channel.unsubscribe(&a);
}

TEST(ServerFrame, LengthInTheShortestOfTheThreeForms) {
  struct Case {
    std::size_t size;
    std::string head;
  };
  // Up to 125 the length sits in the second byte; 126 there announces two length bytes, 127 eight,
  // high byte first. Heads with a zero byte need an explicit size, or the string would end at it.
  const std::vector<Case> cases = {
      {0, std::string("\x81\x00", 2)},
      {125, "\x81\x7d"},
      {126, std::string("\x81\x7e\x00\x7e", 4)},
      {65535, "\x81\x7e\xff\xff"},
      {65536, std::string("\x81\x7f\x00\x00\x00\x00\x00\x01\x00\x00", 10)},
  };
  for (const auto& c : cases) {
    std::string frame = make_frame(WsOpcode::text, std::string(c.size, 'a'));
    EXPECT_EQ(frame.substr(0, c.head.size()), c.head) << c.size;
    EXPECT_EQ(frame.size(), c.head.size() + c.size);
  }
  // The length 0x0e is 14: two bytes of code (0x03f5 is 1013) and 12 of reason. The literal is
  // split because the b of "backlog" would be read as another hex digit of \xf5.
  EXPECT_EQ(*make_close_frame(1013, "backlog full"), std::string("\x88\x0e\x03\xf5") + "backlog full");
}

}  // namespace
}  // namespace mirthwick
