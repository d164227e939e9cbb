// The bounds that keep a host alive when a client misbehaves: message size,
// per-client backlog, write stall, keep-alive and idle time-out.
#pragma once

#include <chrono>
#include <cstddef>

namespace mirthwick {

struct RelayLimits {
  // The page drops frames over 1 MiB, so a longer text is of use to nobody.
  std::size_t message_max = 1024 * 1024;
  // Unsent frames a client may hold; more closes it with 1013.
  std::size_t backlog_texts = 4096;
  std::size_t backlog_bytes = 8 * 1024 * 1024;
  // A client that takes no byte for this long is closed.
  std::chrono::milliseconds write_stall = std::chrono::seconds(30);
  // A client silent this long is pinged; silent for idle_limit, it is closed.
  std::chrono::milliseconds ping_after = std::chrono::seconds(15);
  std::chrono::milliseconds idle_limit = std::chrono::seconds(45);
  // How often the keep-alive looks at the client.
  std::chrono::milliseconds tick = std::chrono::seconds(1);
};

}  // namespace mirthwick
