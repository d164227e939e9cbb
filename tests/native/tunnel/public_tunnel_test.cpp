// start_public_tunnel through the command table, with the FRP stand-ins of
// tests/support/frp: the stand-in frpc reads the file the command wrote, so
// every verdict here comes from the settings.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "support/frp_standins.hpp"
#include "support/room_service.hpp"
#include "tunnel/frpc_process.hpp"

namespace mirthwick {
namespace {

using boost::json::object;
using test::Answer;
using test::RoomService;

constexpr std::uint16_t frps_port = 7000;
const std::string token = "s3cret";

object tcp_config(std::uint16_t remote, const std::string& tok = token, std::uint16_t server = frps_port) {
  return object{{"serverAddr", " 127.0.0.1 "}, {"serverPort", server}, {"token", tok},
                {"proxyMode", "tcp"},          {"remotePort", remote}, {"customDomain", nullptr}};
}

Answer start_tunnel(RoomService& service, const boost::json::value& config) {
  return service.call("start_public_tunnel", object{{"config", config}}, std::chrono::seconds(20));
}

bool holds_tunnel(RoomService& service) {
  std::lock_guard lock(service.state().tunnel->mutex);
  return service.state().tunnel->child != nullptr;
}

std::string http_get(std::uint16_t port, const std::string& host = "x") {
  return test::raw_exchange(port, "GET / HTTP/1.1\r\nHost: " + host + "\r\n\r\n", std::chrono::seconds(6), "127.0.0.1")
      .bytes;
}

// The whole text of a file ("" if there is none).
std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The command line of the frpc that the tunnel holds, its words joined by
// blanks ("" when it holds none).
std::string frpc_command_line(RoomService& service) {
  pid_t pid = 0;
  {
    std::lock_guard lock(service.state().tunnel->mutex);
    auto* child = dynamic_cast<FrpcChild*>(service.state().tunnel->child.get());
    if (child) pid = child->process()->pid();
  }
  if (pid == 0) return "";
  std::string words = text_of("/proc/" + std::to_string(pid) + "/cmdline");
  std::replace(words.begin(), words.end(), '\0', ' ');
  return words;
}

// The file that frpc was told to read: the word after "-c" ("" if none).
std::string frpc_config_argument(RoomService& service) {
  const std::string line = frpc_command_line(service);
  const std::size_t at = line.find(" -c ");
  if (at == std::string::npos) return "";
  const std::size_t start = at + 4;
  return line.substr(start, line.find(' ', start) - start);
}

// Characters of UTF-8 text: the bytes that do not continue a character.
std::size_t chars(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

class PublicTunnel : public ::testing::Test {
 protected:
  test::StandinFrpcFolder frpc;
  test::StandinFrps frps{frps_port, token, {"--used-ports", "19600"}};
};

TEST_F(PublicTunnel, PublishesTheRoomsWebServerAndRelay) {
  RoomService service;
  service.start_room();
  Answer a = start_tunnel(service, tcp_config(19526));
  ASSERT_TRUE(a.ok) << a.payload;
  EXPECT_EQ(a.payload, R"({"publicBaseUrl":"http://127.0.0.1:19526","publicWsUrl":"ws://127.0.0.1:19526/ws",)"
                       R"("inviteUrl":"http://127.0.0.1:19526/?ws=ws://127.0.0.1:19526/ws"})");
  EXPECT_TRUE(holds_tunnel(service));
  std::string file = frpc.config_text();
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 11) << file;

  std::string page = http_get(19526);
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page.substr(0, 200);
  EXPECT_NE(page.find("<!doctype html>"), std::string::npos);
  // Guests reach the relay through the upgrade on the same port.
  auto remote = test::join_relay(19526, "/ws", "remote-hello");
  auto local = test::join_relay(9527, "/", "local-hello");
  remote->send("from the internet");
  EXPECT_TRUE(test::read_until(*local, "from the internet"));
}

TEST_F(PublicTunnel, SettingsThatEscapeTheirStringsStillReachTheServerIntact) {
  // The server's token is the token as the file must carry it: quotes gone,
  // backslash and line feed kept.
  const std::string odd = "se\\cr\net";
  test::StandinFrps strict(7001, odd);
  RoomService service;
  Answer a = start_tunnel(service, tcp_config(19527, "\"se\\cr\n\"et", 7001));
  ASSERT_TRUE(a.ok) << a.payload;
}

TEST_F(PublicTunnel, DomainModeThroughTheVirtualHost) {
  test::StandinFrps vhost(7002, token, {"--vhost-http-port", "8080"});
  RoomService service;
  service.start_room();
  Answer a = start_tunnel(service, object{{"serverAddr", "127.0.0.1"},
                                          {"serverPort", 7002},
                                          {"token", token},
                                          {"proxyMode", " HTTPS "},
                                          {"remotePort", nullptr},
                                          {"customDomain", " https://room.test.example// "}});
  ASSERT_TRUE(a.ok) << a.payload;
  EXPECT_EQ(boost::json::parse(a.payload).at("inviteUrl"),
            "https://room.test.example/?ws=wss://room.test.example/ws");
  std::string page = http_get(8080, "room.test.example");
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page.substr(0, 200);
}

TEST_F(PublicTunnel, FailureLinesStopFrpcAndAreQuotedWhole) {
  RoomService service;
  Answer bad_token = start_tunnel(service, tcp_config(19526, "wrong"));
  ASSERT_FALSE(bad_token.ok);
  const std::string failed = "FRP 穿透失败：";
  ASSERT_EQ(bad_token.payload.rfind(failed, 0), 0u) << bad_token.payload;
  std::string line = bad_token.payload.substr(failed.size());
  EXPECT_GT(line.size(), 180u);  // longer than the log's cut, and whole
  EXPECT_NE(line.find("login to the server failed: authorization failed"), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with("no additional retries will be attempted")) << line;
  EXPECT_FALSE(holds_tunnel(service));

  Answer used = start_tunnel(service, tcp_config(19600));
  ASSERT_FALSE(used.ok);
  EXPECT_EQ(used.payload.rfind(failed, 0), 0u) << used.payload;
  EXPECT_NE(used.payload.find("[mirthwick_tcp_"), std::string::npos) << used.payload;
  EXPECT_TRUE(used.payload.ends_with("] start error: port already used")) << used.payload;
  EXPECT_FALSE(holds_tunnel(service));
}

TEST_F(PublicTunnel, FrpcThatEndsWithoutAVerdictFailsAtOnceWithItsLastLine) {
  RoomService service;
  // Nothing listens on 7003: the stand-in logs the refused dial and exits.
  Answer a = start_tunnel(service, tcp_config(19526, token, 7003));
  ASSERT_FALSE(a.ok);
  const std::string exited = "frpc 进程异常退出：";
  ASSERT_EQ(a.payload.rfind(exited, 0), 0u) << a.payload;
  std::string last = a.payload.substr(exited.size());
  EXPECT_NE(last.find("login to the server failed: dial tcp 127.0.0.1:7003"), std::string::npos) << last;
  EXPECT_EQ(chars(last), 180u) << last;  // the line is longer: its first 180 characters
  EXPECT_FALSE(holds_tunnel(service));
}

TEST_F(PublicTunnel, ServerThatNeverAnswersTimesOutAfterTwelveSeconds) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::make_address_v4("127.0.0.1"), 7004});
  RoomService service;
  Answer a = start_tunnel(service, tcp_config(19526, token, 7004));
  ASSERT_FALSE(a.ok);
  EXPECT_EQ(a.payload, "连接 FRP 服务器超时（12秒），请检查服务器 IP、端口与防火墙。\n最后日志：正在连接国内 FRP 服务器...");
  EXPECT_FALSE(holds_tunnel(service));
}

TEST_F(PublicTunnel, EachNewStartAndTheRoomCommandsStopTheRunningTunnel) {
  RoomService service;
  service.start_room();
  ASSERT_TRUE(start_tunnel(service, tcp_config(19526)).ok);
  Answer second = start_tunnel(service, tcp_config(19527));
  ASSERT_TRUE(second.ok) << second.payload;
  EXPECT_TRUE(test::port_refuses(19526)) << "the first frpc still forwards";
  EXPECT_NE(frpc.config_text().find("remotePort = 19527\n"), std::string::npos);

  // An argument error does not reach the body: the tunnel stays.
  Answer bad = service.call("start_public_tunnel", object{{"config", "x"}});
  EXPECT_EQ(bad.payload,
            "invalid args `config` for command `start_public_tunnel`: invalid type: string \"x\", expected struct "
            "FrpConfig");
  EXPECT_TRUE(holds_tunnel(service));

  // A start that fails a check still stops the running tunnel first.
  Answer blank = start_tunnel(service, [] {
    object c = tcp_config(19526);
    c["serverAddr"] = " ";
    return c;
  }());
  EXPECT_EQ(blank.payload, "请填写国内穿透服务器 IP 或域名");
  EXPECT_TRUE(test::port_refuses(19527));

  ASSERT_TRUE(start_tunnel(service, tcp_config(19528)).ok);
  service.start_room("5555", "h");
  EXPECT_TRUE(test::port_refuses(19528)) << "start_host_room left the tunnel running";
  EXPECT_FALSE(holds_tunnel(service));

  ASSERT_TRUE(start_tunnel(service, tcp_config(19529)).ok);
  EXPECT_EQ(service.call("stop_host_room").payload, "null");
  EXPECT_TRUE(test::port_refuses(19529)) << "stop_host_room left the tunnel running";
}

TEST_F(PublicTunnel, FileAndStartFailuresGiveTheSystemsText) {
  RoomService service;
  setenv("TMPDIR", (frpc.path() + "/missing-folder").c_str(), 1);
  Answer unwritable = start_tunnel(service, tcp_config(19526));
  EXPECT_EQ(unwritable.payload, "写入 frpc 临时配置文件失败: " + frpc.path() + "/missing-folder/mirthwick-" +
                                    std::to_string(geteuid()) + ": No such file or directory (os error 2)");

  setenv("TMPDIR", frpc.path().c_str(), 1);
  std::string plain = test::make_temp_folder();
  { std::ofstream(plain + "/libfrpc.so") << "not a program"; }
  setenv("LD_LIBRARY_PATH", plain.c_str(), 1);
  Answer unstartable = start_tunnel(service, tcp_config(19526));
  EXPECT_EQ(unstartable.payload, "启动 frpc 进程失败: Permission denied (os error 13)");
  EXPECT_FALSE(holds_tunnel(service));
  std::filesystem::remove_all(plain);
}

// Another user of the machine was first in the shared temporary folder:
// what they put at the old fixed name is neither followed, opened nor
// written, and frpc reads the file in the user's own folder; where a folder
// at that folder's name is not the user's alone, frpc reads the file in a
// folder of the user's beside it, the same one at every start, and that
// folder is left as it is.
TEST_F(PublicTunnel, TheSharedTemporaryFolderHoldsNothingOfOursButOurFolders) {
  signal(SIGPIPE, SIG_IGN);
  const std::string old_path = frpc.path() + "/mirthwick_frpc.toml";
  const std::string outside = frpc.path() + "/their-file";
  const std::string folder = frpc.path() + "/mirthwick-" + std::to_string(geteuid());
  auto theirs = [](const std::string& path) {
    std::ofstream(path) << "their text";
    return chmod(path.c_str(), 0644) == 0 && lchown(path.c_str(), 65534, 65534) == 0;
  };
  struct Trap {
    const char* name;
    std::function<bool()> plant;
  } traps[] = {
      {"a link to another user's file", [&] { return symlink(outside.c_str(), old_path.c_str()) == 0; }},
      {"a FIFO", [&] { return mkfifo(old_path.c_str(), 0666) == 0; }},
      {"another user's file", [&] { return theirs(old_path); }},
  };
  RoomService service;
  service.start_room();
  for (const auto& trap : traps) {
    SCOPED_TRACE(trap.name);
    std::filesystem::remove(old_path);
    if (!theirs(outside)) GTEST_SKIP() << "cannot give a file to another user";
    ASSERT_TRUE(trap.plant());
    struct stat before {};
    ASSERT_EQ(lstat(old_path.c_str(), &before), 0);

    Answer a = start_tunnel(service, tcp_config(19526));
    // A faulty open of the FIFO would wait for a reader: this one lets it go.
    if (S_ISFIFO(before.st_mode)) close(open(old_path.c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_TRUE(a.ok) << a.payload;
    EXPECT_TRUE(frpc_command_line(service).ends_with(" -c " + frpc.config_path() + " ")) << frpc_command_line(service);
    EXPECT_NE(frpc.config_text().find("remotePort = 19526\n"), std::string::npos);
    // The room's page is served, and the tunnel forwards it, while the trap sits there.
    EXPECT_EQ(test::raw_exchange(9526, "GET / HTTP/1.1\r\nHost: x\r\n\r\n").bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_EQ(http_get(19526).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);

    struct stat after {};
    ASSERT_EQ(lstat(old_path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(text_of(outside), "their text");
  }

  struct Taken {
    const char* name;
    uid_t owner;
    mode_t mode;
  } taken[] = {
      {"another user's folder", 65534, 0700},
      {"the user's folder open to the group", geteuid(), 0770},
      {"another user's folder again", 65534, 0700},
  };
  std::uint16_t remote = 19527;
  std::string first_config;  // every start uses the one folder beside the name
  for (const auto& t : taken) {
    SCOPED_TRACE(t.name);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), t.mode), 0);
    ASSERT_EQ(lchown(folder.c_str(), t.owner, t.owner == geteuid() ? getegid() : t.owner), 0);

    Answer a = start_tunnel(service, tcp_config(remote));
    ASSERT_TRUE(a.ok) << a.payload;
    EXPECT_TRUE(test::port_refuses(remote - 1)) << "the earlier tunnel still forwards";
    const std::string config = frpc_config_argument(service);
    const std::filesystem::path fresh = std::filesystem::path(config).parent_path();
    EXPECT_EQ(fresh.string().rfind(folder + "-", 0), 0u) << config;
    EXPECT_EQ(fresh.parent_path(), frpc.path());
    EXPECT_EQ(config, fresh.string() + "/mirthwick_frpc.toml");
    EXPECT_NE(text_of(config).find("remotePort = " + std::to_string(remote) + "\n"), std::string::npos);
    EXPECT_EQ(http_get(remote).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);

    struct stat after {};
    ASSERT_EQ(lstat(folder.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, t.owner);
    EXPECT_EQ(after.st_mode & 07777, t.mode);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    if (first_config.empty()) first_config = config;
    EXPECT_EQ(config, first_config);
    std::size_t beside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(frpc.path())) {
      beside += entry.path().string().rfind(folder + "-", 0) == 0;
    }
    EXPECT_EQ(beside, 1u) << "folders beside " << folder;
    ++remote;
  }
}

// A line of frpc's output that is not UTF-8 ends what that stream says, not
// frpc: it goes on logging, and forwarding, long after.
TEST_F(PublicTunnel, FrpcThatLogsALineThatIsNotUtf8AfterSuccessGoesOnRunning) {
  setenv("STANDIN_FRPC_NOISE", "1", 1);
  RoomService service;
  service.start_room();
  Answer a = start_tunnel(service, tcp_config(19526));
  unsetenv("STANDIN_FRPC_NOISE");
  ASSERT_TRUE(a.ok) << a.payload;
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the stand-in's two seconds of lines
  EXPECT_TRUE(holds_tunnel(service));
  EXPECT_NE(frpc_command_line(service), "") << "frpc has ended";
  std::string page = http_get(19526);
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page.substr(0, 200);
}

TEST_F(PublicTunnel, WithoutFrpcTheLookupTextWinsOverModeChecks) {
  unsetenv("LD_LIBRARY_PATH");
  RoomService service;
  Answer a = start_tunnel(service, object{{"serverAddr", "a"}, {"serverPort", 1}, {"token", ""}, {"proxyMode", "tcp"}});
  EXPECT_EQ(a.payload.rfind("未找到内置穿透组件 libfrpc.so（已搜索目录: ", 0), 0u) << a.payload;
}

}  // namespace
}  // namespace mirthwick
