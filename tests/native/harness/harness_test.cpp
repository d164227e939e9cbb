// build/mirthwick-harness driven through its JSON-lines contract: one host
// process and one lobby process that finds the host's room by scanning.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "support/frp_standins.hpp"
#include "support/room_service.hpp"

extern char** environ;

namespace mirthwick {
namespace {

class Harness {
 public:
  explicit Harness(std::vector<std::string> args = {}) {
    int in[2], out[2];
    // Close-on-exec, so that a second harness does not keep this one's input open.
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), MIRTHWICK_HARNESS);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, MIRTHWICK_HARNESS, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }

  ~Harness() {
    if (to_) end_input();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (from_) fclose(from_);
  }

  void send(const std::string& line) {
    std::fputs((line + "\n").c_str(), to_);
    std::fflush(to_);
  }

  std::string line() {
    char* text = nullptr;
    size_t size = 0;
    ssize_t n = getline(&text, &size, from_);
    std::string out = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
    free(text);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Reads answer lines until the one with `id` has come.
  boost::json::object answer(const std::string& id) {
    if (auto it = early_.find(id); it != early_.end()) return it->second;
    while (true) {
      std::string text = line();
      if (text.empty()) return {};
      auto value = boost::json::parse(text).as_object();
      if (boost::json::serialize(value.at("id")) == id) return value;
      early_[boost::json::serialize(value.at("id"))] = value;
    }
  }

  void end_input() {
    std::fclose(to_);
    to_ = nullptr;
  }

  pid_t pid() const { return pid_; }

  int wait_exit() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  std::map<std::string, boost::json::object> early_;
};

TEST(Harness, ServesTheFilesAndTheCommandsAndEndsAtTheEndOfInput) {
  Harness host;
  std::smatch m;
  std::string ready = host.line();
  ASSERT_TRUE(std::regex_match(ready, m, std::regex(R"(\{"ready":true,"assetsUrl":"http://127\.0\.0\.1:(\d+)/"\})")))
      << ready;

  host.send(R"({"id":1,"cmd":"get_local_ws_url"})");
  host.send(R"({"id":"two","cmd":"not_a_command","args":{}})");
  host.send(R"({"id":3,"cmd":"start_host_room","args":{"roomId":"4242","hostName":"阿明"}})");
  host.send(R"({"id":4,"cmd":"start_host_room","args":{"roomId":4242}})");

  auto url = host.answer("1");
  EXPECT_EQ(url.at("ok"), true);
  EXPECT_EQ(url.at("value"), "ws://10.231.0.2:9527");
  auto unknown = host.answer("\"two\"");
  EXPECT_EQ(unknown.at("ok"), false);
  EXPECT_EQ(unknown.at("error"), "Command not_a_command not found");
  auto room = host.answer("3");
  ASSERT_EQ(room.at("ok"), true);
  EXPECT_EQ(room.at("value").at("webUrl"), "http://10.231.0.2:9526/?ws=ws://10.231.0.2:9527");
  auto bad = host.answer("4");
  EXPECT_EQ(bad.at("error"),
            "invalid args `roomId` for command `start_host_room`: invalid type: integer `4242`, expected a string");

  // The host's page loads from the assets URL, and so do its files.
  const auto port = static_cast<std::uint16_t>(std::stoi(m[1].str()));
  auto page = test::raw_exchange(port, "GET / HTTP/1.1\r\nHost: x\r\n\r\n", std::chrono::seconds(5), "127.0.0.1");
  EXPECT_EQ(page.bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page.bytes.substr(0, 200);
  EXPECT_NE(page.bytes.find("Content-Type: text/html\r\n"), std::string::npos);
  EXPECT_NE(page.bytes.find("Access-Control-Allow-Origin: *\r\n"), std::string::npos);
  EXPECT_NE(page.bytes.find("\r\n\r\n<!doctype html>"), std::string::npos);
  auto script = test::raw_exchange(port, "GET /assets/index-CjS20kma.js HTTP/1.1\r\n\r\n", std::chrono::seconds(5),
                                   "127.0.0.1");
  EXPECT_NE(script.bytes.find("Content-Type: text/javascript\r\n"), std::string::npos);

  // Another process in the namespace finds the room.
  Harness lobby({"--port", "45678"});
  EXPECT_EQ(lobby.line(), R"({"ready":true,"assetsUrl":"http://127.0.0.1:45678/"})");
  lobby.send(R"({"id":9,"cmd":"scan_lan_rooms"})");
  lobby.end_input();
  auto scan = lobby.answer("9");
  ASSERT_EQ(scan.at("ok"), true) << boost::json::serialize(scan);
  ASSERT_EQ(scan.at("value").as_array().size(), 1u);
  EXPECT_EQ(scan.at("value").as_array()[0], room.at("value"));
  EXPECT_EQ(lobby.wait_exit(), 0);

  host.send(R"({"id":5,"cmd":"stop_host_room"})");
  EXPECT_EQ(host.answer("5").at("value"), nullptr);
  host.end_input();
  EXPECT_EQ(host.wait_exit(), 0);
}

constexpr const char* tunnel_call =
    R"({"id":1,"cmd":"start_public_tunnel","args":{"config":{"serverAddr":"127.0.0.1","serverPort":7000,)"
    R"("token":"t","proxyMode":"tcp","remotePort":19526}}})";

// The program's end takes its frpc with it: the public port stops forwarding.
TEST(Harness, EndingAtTheEndOfInputStopsTheTunnel) {
  test::StandinFrpcFolder frpc;
  test::StandinFrps frps(7000, "t");
  Harness host;
  host.line();
  host.send(tunnel_call);
  auto tunnel = host.answer("1");
  ASSERT_EQ(tunnel.at("ok"), true) << boost::json::serialize(tunnel);
  EXPECT_FALSE(test::port_refuses(19526, std::chrono::milliseconds(0)));
  host.end_input();
  EXPECT_EQ(host.wait_exit(), 0);
  EXPECT_TRUE(test::port_refuses(19526));
}

// Killed outright, the program cannot stop frpc itself; frpc goes with it all the same.
TEST(Harness, AKilledProgramTakesItsFrpcWithIt) {
  test::StandinFrpcFolder frpc;
  test::StandinFrps frps(7000, "t");
  Harness host;
  host.line();
  host.send(tunnel_call);
  ASSERT_EQ(host.answer("1").at("ok"), true);
  kill(host.pid(), SIGKILL);
  host.wait_exit();
  EXPECT_TRUE(test::port_refuses(19526));
}

}  // namespace
}  // namespace mirthwick
