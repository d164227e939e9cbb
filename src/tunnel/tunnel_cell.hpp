// The cell of HostState that holds the running frpc, if any.
#pragma once

#include <memory>
#include <mutex>

namespace mirthwick {

// A started frpc process. Releasing it never ends the process; only kill()
// (forced, returns at once) does.
class TunnelChild {
 public:
  virtual ~TunnelChild() = default;
  virtual void kill() noexcept = 0;
};

struct TunnelCell {
  TunnelCell() = default;
  TunnelCell(const TunnelCell&) = delete;
  TunnelCell& operator=(const TunnelCell&) = delete;
  // The cell lives as long as the program's state: a frpc still held when
  // it goes is killed, so no public port keeps forwarding after the program.
  ~TunnelCell();

  std::mutex mutex;
  std::unique_ptr<TunnelChild> child;
};

}  // namespace mirthwick
