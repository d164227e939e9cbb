// Starting frpc as a child process without a shell: standard output and
// standard error piped to us, standard input, environment and working
// directory the program's own.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "runtime/outcome.hpp"
#include "tunnel/tunnel_cell.hpp"

namespace mirthwick {

// A started process. The first kill() sends SIGKILL and returns at once; a
// thread of its own then reaps the process, so no zombie is left. Later
// kills do nothing, so a reaped pid that the system hands out again is never
// signalled.
class FrpcProcess {
 public:
  explicit FrpcProcess(pid_t pid) : pid_(pid) {}
  pid_t pid() const { return pid_; }
  void kill() const noexcept;

 private:
  pid_t pid_;
  mutable std::atomic<bool> killed_{false};
};

// The cell's handle of a process that the command keeps a share of too.
class FrpcChild : public TunnelChild {
 public:
  explicit FrpcChild(std::shared_ptr<FrpcProcess> process) : process_(std::move(process)) {}
  void kill() noexcept override { process_->kill(); }
  const FrpcProcess* process() const { return process_.get(); }

 private:
  std::shared_ptr<FrpcProcess> process_;
};

struct StartedFrpc {
  std::shared_ptr<FrpcProcess> process;
  int output_fd = -1;  // read ends of the two pipes; the caller owns them
  int errors_fd = -1;
};

// The program path as a file to execute: a bare name is taken in the
// working directory ("frpc" -> "./frpc"), never searched for on PATH.
std::string program_to_execute(const std::string& path);

// Starts `path` with `args`. The child gets SIGKILL should the thread that
// started it (and so the program) end first. Fails with the system's text
// of the error, "<message> (os error N)".
Outcome<StartedFrpc> start_frpc_process(const std::string& path, const std::vector<std::string>& args);

}  // namespace mirthwick
