#include "commands/command_table.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

#include <boost/json/parse.hpp>

#include "support/room_service.hpp"

namespace mirthwick {
namespace {

using boost::json::object;
using test::Answer;
using test::RoomService;

class CountingChild : public TunnelChild {
 public:
  explicit CountingChild(std::shared_ptr<std::atomic<int>> kills) : kills_(std::move(kills)) {}
  void kill() noexcept override { ++*kills_; }

 private:
  std::shared_ptr<std::atomic<int>> kills_;
};

std::shared_ptr<std::atomic<int>> give_tunnel(HostState& state) {
  auto kills = std::make_shared<std::atomic<int>>(0);
  std::lock_guard lock(state.tunnel->mutex);
  state.tunnel->child = std::make_unique<CountingChild>(kills);
  return kills;
}

TEST(CommandTable, NamesMatchOnlyByteForByte) {
  RoomService service;
  const std::vector<std::string> unknown = {
      "",
      "Stop_host_room",
      "stop_host_room ",
      " stop_host_room",
      "get_local_ws_url2",
      "start_host_roo",
      "START_HOST_ROOM",
      "scan_lan_room",
      "scan_lan_roomz",
      "start_public_tunnel ",
      "start_public_tunne",
      "plugin:dialog|save",
      std::string("stop_host_room\0", 15),
  };
  for (const auto& name : unknown) {
    bool answered = false;
    Dispatch d = dispatch_command(name, object(), service.context(), [&](bool, std::string) { answered = true; });
    EXPECT_EQ(d, Dispatch::not_handled) << "[" << name << "]";
    EXPECT_FALSE(answered) << name;
  }
  for (const char* name :
       {"stop_host_room", "get_local_ws_url", "scan_lan_rooms", "start_public_tunnel", "start_host_room"}) {
    EXPECT_EQ(dispatch_command(name, object(), service.context(), [](bool, std::string) {}), Dispatch::handled)
        << name;
  }
}

struct ArgCase {
  const char* name;
  boost::json::value args;
  std::string error;
};

TEST(CommandTable, StartHostRoomArgumentErrorsTouchNothing) {
  RoomService service;
  auto kills = give_tunnel(service.state());
  const std::string prefix = "invalid args `roomId` for command `start_host_room`: ";
  const std::vector<ArgCase> cases = {
      {"roomId as a number", object{{"roomId", 1234}, {"hostName", "h"}},
       prefix + "invalid type: integer `1234`, expected a string"},
      {"roomId missing", object{{"hostName", "h"}},
       prefix + "command start_host_room missing required key roomId"},
      {"roomId null", object{{"roomId", nullptr}, {"hostName", "h"}}, prefix + "invalid type: null, expected a string"},
      {"roomId boolean", object{{"roomId", true}, {"hostName", "h"}},
       prefix + "invalid type: boolean `true`, expected a string"},
      {"roomId object", object{{"roomId", object()}, {"hostName", "h"}},
       prefix + "invalid type: map, expected a string"},
      {"roomId array", object{{"roomId", boost::json::array{"1"}}, {"hostName", "h"}},
       prefix + "invalid type: sequence, expected a string"},
      {"roomId float", object{{"roomId", 1.5}, {"hostName", "h"}},
       prefix + "invalid type: floating point `1.5E0`, expected a string"},
      {"hostName missing after a good roomId", object{{"roomId", "1234"}},
       "invalid args `hostName` for command `start_host_room`: command start_host_room missing required key hostName"},
      {"roomId wrong before hostName is read", object{{"roomId", 7}},
       prefix + "invalid type: integer `7`, expected a string"},
      {"key in another case", object{{"roomid", "1"}, {"hostName", "h"}},
       prefix + "command start_host_room missing required key roomId"},
  };
  for (const auto& c : cases) {
    Answer a = service.call("start_host_room", c.args);
    ASSERT_TRUE(a.handled) << c.name;
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_EQ(a.payload, c.error) << c.name;
  }
  EXPECT_EQ(kills->load(), 0) << "a failed argument must not stop the tunnel";
  EXPECT_FALSE(service.state().running->load());
  std::lock_guard lock(service.state().room_info->mutex);
  EXPECT_FALSE(service.state().room_info->record.has_value());
}

TEST(CommandTable, MissingStateIsAnArgumentError) {
  RoomService service;
  CommandContext no_state = service.context();
  no_state.state = nullptr;
  std::string error;
  dispatch_command("stop_host_room", object(), no_state, [&](bool ok, std::string p) {
    EXPECT_FALSE(ok);
    error = p;
  });
  EXPECT_EQ(error.rfind("invalid args `state` for command `stop_host_room`: ", 0), 0u) << error;
}

TEST(CommandTable, StopHostRoomAnswersNullAndClearsTheRoom) {
  RoomService service;
  Answer idle = service.call("stop_host_room", object{{"x", "y"}});
  EXPECT_TRUE(idle.ok);
  EXPECT_EQ(idle.payload, "null");

  service.start_room("4321", "h");
  auto kills = give_tunnel(service.state());
  Answer stopped = service.call("stop_host_room");
  EXPECT_EQ(stopped.payload, "null");
  EXPECT_EQ(kills->load(), 1);
  EXPECT_FALSE(service.state().running->load());
  {
    std::lock_guard lock(service.state().room_info->mutex);
    EXPECT_FALSE(service.state().room_info->record.has_value());
  }
  EXPECT_EQ(service.call("stop_host_room").payload, "null");  // twice in a row
  std::lock_guard lock(service.state().tunnel->mutex);
  EXPECT_EQ(service.state().tunnel->child, nullptr);
}

TEST(CommandTable, GetLocalWsUrlIsInlineAndMatchesTheRoomsAddress) {
  RoomService service;
  EXPECT_TRUE(service.answered_inline("get_local_ws_url"));
  Answer before = service.call("get_local_ws_url", object{{"ignored", true}});
  EXPECT_TRUE(before.ok);
  EXPECT_EQ(before.payload, "\"ws://" + test::lan_address + ":9527\"");
  auto room = service.start_room();
  EXPECT_EQ(boost::json::parse(service.call("get_local_ws_url").payload), room.at("wsUrl"));
}

TEST(CommandTable, StartHostRoomAnswersTheRecordAndStopsATunnel) {
  RoomService service;
  auto kills = give_tunnel(service.state());
  Answer a = service.call("start_host_room", object{{"roomId", ""}, {"hostName", ""}, {"extra", 1}});
  ASSERT_TRUE(a.ok) << a.payload;
  const std::string ws = "ws://" + test::lan_address + ":9527";
  EXPECT_EQ(a.payload, R"({"roomId":"","hostName":"","wsUrl":")" + ws + R"(","webUrl":"http://)" + test::lan_address +
                           ":9526/?ws=" + ws + R"(","locked":false,"playerCount":1})");
  EXPECT_EQ(kills->load(), 1);
  EXPECT_TRUE(service.state().running->load());
}

TEST(CommandTable, OverlappingStartsAreBothAnsweredWithTheirOwnRecord) {
  RoomService service;
  std::promise<Answer> first, second;
  auto call = [&](const char* id, std::promise<Answer>& p) {
    dispatch_command("start_host_room", object{{"roomId", id}, {"hostName", "h"}}, service.context(),
                     [&p](bool ok, std::string payload) { p.set_value(Answer{true, ok, payload}); });
  };
  call("1111", first);
  call("2222", second);
  Answer a = first.get_future().get();
  Answer b = second.get_future().get();
  ASSERT_TRUE(a.ok && b.ok) << a.payload << b.payload;
  EXPECT_EQ(boost::json::parse(a.payload).at("roomId"), "1111");
  EXPECT_EQ(boost::json::parse(b.payload).at("roomId"), "2222");
}

TEST(CommandTable, TunnelArgumentErrorsLeaveTheRunningTunnel) {
  RoomService service;
  auto kills = give_tunnel(service.state());
  const std::string prefix = "invalid args `config` for command `start_public_tunnel`: ";
  const std::vector<ArgCase> cases = {
      {"config missing", object{{"other", 1}},
       prefix + "command start_public_tunnel missing required key config"},
      {"config as a string", object{{"config", "x"}},
       prefix + "invalid type: string \"x\", expected struct FrpConfig"},
      {"config without serverAddr", object{{"config", object()}}, prefix + "missing field `serverAddr`"},
      {"config array too short", object{{"config", boost::json::array{"a", 7000}}},
       prefix + "invalid length 2, expected struct FrpConfig with 6 elements"},
  };
  for (const auto& c : cases) {
    Answer a = service.call("start_public_tunnel", c.args);
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_EQ(a.payload, c.error) << c.name;
  }
  EXPECT_EQ(kills->load(), 0) << "a failed argument must not stop the tunnel";

  // The array form reaches the body, which stops the tunnel before its checks.
  Answer blank = service.call("start_public_tunnel",
                              object{{"config", boost::json::array{" ", 7000, "", "tcp", nullptr, nullptr}}});
  EXPECT_EQ(blank.payload, "请填写国内穿透服务器 IP 或域名");
  EXPECT_EQ(kills->load(), 1);
}

TEST(CommandTable, TaskCommandsIgnoreArguments) {
  RoomService service;
  Answer scan = service.call("scan_lan_rooms", object{{"anything", 1}});
  EXPECT_TRUE(scan.ok) << scan.payload;
  EXPECT_EQ(scan.payload, "[]");
}

}  // namespace
}  // namespace mirthwick
