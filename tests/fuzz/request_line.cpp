// The web server's first look at a request: its line and the upgrade check.
#include <cstdint>
#include <string_view>

#include "lan_room/request_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto line = mirthwick::parse_request_line(bytes);
  if (line.path.empty()) __builtin_trap();  // "/" when the line holds no path
  (void)mirthwick::asks_for_upgrade(bytes);
  return 0;
}
