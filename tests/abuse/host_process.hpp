// The room host under attack: a mirthwick-harness child process with a room
// started, and what /proc tells of it (memory, CPU time, open descriptors).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace mirthwick::abuse {

class HostProcess {
 public:
  // `descriptors` > 0 sets both descriptor limits of the child to it.
  explicit HostProcess(int descriptors = 0);
  ~HostProcess();

  // start_host_room (again); true when it answered ok.
  bool start_room();
  bool stop_room();
  // start_public_tunnel with `config` (an FrpConfig object); true when it
  // answered ok.
  bool start_tunnel(const std::string& config);
  bool alive() const;

  long rss_kib() const;       // now
  long peak_rss_kib() const;  // over the process's life
  double cpu_seconds() const;
  int open_descriptors() const;
  std::string limits() const;  // /proc/PID/limits, "Max open files" line

 private:
  bool call(const std::string& cmd, const std::string& args);

  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  int next_id_ = 1;
};

// The harness to attack: $MIRTHWICK_ABUSE_HARNESS, else build/mirthwick-harness.
std::string harness_path();

}  // namespace mirthwick::abuse
