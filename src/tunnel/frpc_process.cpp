#include "tunnel/frpc_process.hpp"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "text/os_error.hpp"

extern char** environ;

namespace mirthwick {

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void close_read() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void close_write() {
    if (write >= 0) ::close(write);
    write = -1;
  }
  ~Pipe() {
    close_read();
    close_write();
  }
};

// In the child between fork and exec: only async-signal-safe system calls.
[[noreturn]] void exec_child(pid_t parent, const char* program, char* const* argv, int out, int err, int report,
                             int fd_limit) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);  // the parent is already gone
  if (::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
    int e = errno;
    (void)!::write(report, &e, sizeof e);
    ::_exit(127);
  }
  // Nothing of ours but the three standard streams reaches frpc: not the
  // room's listening sockets, not the pipes' other ends.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < fd_limit; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  ::execve(program, argv, environ);
  int e = errno;
  (void)!::write(report, &e, sizeof e);
  ::_exit(127);
}

}  // namespace

void FrpcProcess::kill() const noexcept {
  if (killed_.exchange(true)) return;
  ::kill(pid_, SIGKILL);
  try {
    std::thread([pid = pid_] { ::waitpid(pid, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // no thread to spare: the zombie stays until the program ends
  }
}

std::string program_to_execute(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

Outcome<StartedFrpc> start_frpc_process(const std::string& path, const std::vector<std::string>& args) {
  std::string program = program_to_execute(path);
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  rlimit limit{};
  int fd_limit = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536 ? static_cast<int>(limit.rlim_cur)
                                                                                    : 65536;

  Pipe out, err, report;
  if (!out.open() || !err.open() || !report.open()) {
    return Outcome<StartedFrpc>::failure(os_error_text(errno));
  }
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) return Outcome<StartedFrpc>::failure(os_error_text(errno));
  if (pid == 0) exec_child(parent, program.c_str(), argv.data(), out.write, err.write, report.write, fd_limit);

  out.close_write();
  err.close_write();
  report.close_write();
  int child_error = 0;
  ssize_t n;
  do {
    n = ::read(report.read, &child_error, sizeof child_error);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    ::waitpid(pid, nullptr, 0);  // it has ended without running frpc
    return Outcome<StartedFrpc>::failure(os_error_text(child_error));
  }
  StartedFrpc started{std::make_shared<FrpcProcess>(pid), out.read, err.read};
  out.read = -1;
  err.read = -1;
  return Outcome<StartedFrpc>::success(std::move(started));
}

}  // namespace mirthwick
