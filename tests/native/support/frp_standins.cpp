#include "support/frp_standins.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

extern char** environ;

namespace mirthwick::test {

std::string standin_script(const std::string& name) { return std::string(MIRTHWICK_FRP_STANDINS) + "/" + name; }

std::string make_temp_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mirthwick-frp-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

StandinFrps::StandinFrps(std::uint16_t bind_port, const std::string& token, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"/usr/bin/python3", standin_script("standin_frps.py"), "--bind-port",
                                   std::to_string(bind_port), "--token", token};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  int err = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  output_ = out[0];
  if (err != 0) throw std::runtime_error("cannot start standin_frps.py");
  // It has bound its port once it says so. The pipe stays open (and unread)
  // so that its later lines have somewhere to go.
  std::string seen;
  char c;
  while (seen.find("ready on") == std::string::npos || seen.back() != '\n') {
    if (read(output_, &c, 1) != 1) throw std::runtime_error("standin_frps.py ended: " + seen);
    seen += c;
  }
}

StandinFrps::~StandinFrps() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) close(output_);
}

StandinFrpcFolder::StandinFrpcFolder() : path_(make_temp_folder()) {
  std::filesystem::permissions(path_, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  std::filesystem::create_symlink(standin_script("standin_frpc.py"), path_ + "/libfrpc.so");
  setenv("LD_LIBRARY_PATH", path_.c_str(), 1);
  setenv("TMPDIR", path_.c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");
}

StandinFrpcFolder::~StandinFrpcFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string StandinFrpcFolder::config_path() const {
  return path_ + "/mirthwick-" + std::to_string(geteuid()) + "/mirthwick_frpc.toml";
}

std::string StandinFrpcFolder::config_text() const {
  std::ifstream in(config_path(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool port_refuses(std::uint16_t port, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  boost::asio::io_context io;
  while (true) {
    boost::asio::ip::tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect({boost::asio::ip::make_address_v4("127.0.0.1"), port}, ec);
    if (ec == boost::asio::error::connection_refused) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace mirthwick::test
