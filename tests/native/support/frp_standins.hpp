// The FRP stand-ins of tests/support/frp run as the tests' frpc and FRP
// server: a server process, and a folder that makes the stand-in frpc the
// one the tunnel command finds.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/kept_variables.hpp"

namespace mirthwick::test {

// standin_frps.py listening on 127.0.0.1:bind_port; killed when it goes.
class StandinFrps {
 public:
  StandinFrps(std::uint16_t bind_port, const std::string& token, const std::vector<std::string>& extra = {});
  ~StandinFrps();
  StandinFrps(const StandinFrps&) = delete;
  StandinFrps& operator=(const StandinFrps&) = delete;

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

// A temporary folder holding "libfrpc.so" (the stand-in frpc), named by this
// process's LD_LIBRARY_PATH; TMPDIR names it too, and XDG_RUNTIME_DIR is
// unset, so the tunnel writes its configuration into the user's folder
// inside it. It is open to every user and sticky, as /tmp is. The variables
// are put back and the folder removed when it goes.
class StandinFrpcFolder {
 public:
  StandinFrpcFolder();
  ~StandinFrpcFolder();
  StandinFrpcFolder(const StandinFrpcFolder&) = delete;
  StandinFrpcFolder& operator=(const StandinFrpcFolder&) = delete;

  const std::string& path() const { return path_; }
  // "<path>/mirthwick-<uid>/mirthwick_frpc.toml", where the tunnel writes.
  std::string config_path() const;
  // The text of that file ("" if none).
  std::string config_text() const;

 private:
  KeptVariables kept_{"LD_LIBRARY_PATH", "TMPDIR", "XDG_RUNTIME_DIR"};
  std::string path_;
};

// The path of one of the stand-in scripts.
std::string standin_script(const std::string& name);

// Whether 127.0.0.1:port refuses connections within `limit` (polled).
bool port_refuses(std::uint16_t port, std::chrono::milliseconds limit = std::chrono::seconds(10));

// A unique temporary folder, removed by the caller.
std::string make_temp_folder();

}  // namespace mirthwick::test
