// The client frame reader on any byte stream, cut into pieces at the
// positions the first byte picks: the same events whatever the cuts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lan_room/ws_frame_reader.hpp"

namespace {

std::vector<std::string> events(std::string_view bytes, std::size_t piece) {
  mirthwick::WsFrameReader reader(64 * 1024);
  std::vector<std::string> out;
  while (!bytes.empty() && !reader.finished()) {
    std::string_view input = bytes.substr(0, piece);
    bytes.remove_prefix(input.size());
    while (!input.empty() && !reader.finished()) {
      mirthwick::WsEvent event;
      input.remove_prefix(reader.read(input, event));
      if (event.kind != mirthwick::WsEvent::Kind::none) {
        out.push_back(std::to_string(static_cast<int>(event.kind)) + ":" + std::to_string(event.code) + ":" +
                      std::string(event.payload));
      }
      if (event.kind == mirthwick::WsEvent::Kind::text) reader.release_message();
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t piece = data[0] % 16 + 1;
  if (events(bytes, bytes.size() + 1) != events(bytes, piece)) __builtin_trap();
  return 0;
}
