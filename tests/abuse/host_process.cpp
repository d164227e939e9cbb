#include "host_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace mirthwick::abuse {

namespace {

std::string status_field(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 1);
  }
  return "0";
}

std::string read_line(FILE* f) {
  char buf[4096];
  if (!std::fgets(buf, sizeof buf, f)) return {};
  return buf;
}

}  // namespace

std::string harness_path() {
  if (const char* path = std::getenv("MIRTHWICK_ABUSE_HARNESS")) return path;
  return "build/mirthwick-harness";
}

HostProcess::HostProcess(int descriptors) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string path = harness_path();
  std::vector<char*> argv = {path.data(), nullptr};
  if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + path);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  in_ = fdopen(in[1], "w");
  out_ = fdopen(out[0], "r");
  if (descriptors > 0) {
    rlimit limit{static_cast<rlim_t>(descriptors), static_cast<rlim_t>(descriptors)};
    prlimit(pid_, RLIMIT_NOFILE, &limit, nullptr);
  }
  if (read_line(out_).find("\"ready\":true") == std::string::npos) throw std::runtime_error("harness not ready");
}

HostProcess::~HostProcess() {
  if (in_) std::fclose(in_);  // the harness ends at the end of its input
  if (pid_ > 0) {
    for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(20000);
    if (kill(pid_, 0) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (out_) std::fclose(out_);
}

bool HostProcess::call(const std::string& cmd, const std::string& args) {
  std::fprintf(in_, "{\"id\":%d,\"cmd\":\"%s\",\"args\":%s}\n", next_id_++, cmd.c_str(), args.c_str());
  std::fflush(in_);
  return read_line(out_).find("\"ok\":true") != std::string::npos;
}

bool HostProcess::start_room() { return call("start_host_room", R"({"roomId":"4321","hostName":"abuse"})"); }
bool HostProcess::stop_room() { return call("stop_host_room", "{}"); }
bool HostProcess::start_tunnel(const std::string& config) {
  return call("start_public_tunnel", "{\"config\":" + config + "}");
}

bool HostProcess::alive() const { return kill(pid_, 0) == 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

long HostProcess::rss_kib() const { return std::atol(status_field(pid_, "VmRSS").c_str()); }
long HostProcess::peak_rss_kib() const { return std::atol(status_field(pid_, "VmHWM").c_str()); }

double HostProcess::cpu_seconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());  // utime, stime
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int HostProcess::open_descriptors() const {
  int n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    ++n;
  }
  return n;
}

std::string HostProcess::limits() const {
  std::ifstream limits("/proc/" + std::to_string(pid_) + "/limits");
  std::string line;
  while (std::getline(limits, line)) {
    if (line.rfind("Max open files", 0) == 0) return line;
  }
  return {};
}

}  // namespace mirthwick::abuse
