// The beacon record reader on any datagram: a record it accepts is written
// back and read again to the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lan_room/room_beacon.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = mirthwick::parse_room_beacon(text);
  if (!read.ok()) return 0;
  auto again = mirthwick::parse_room_beacon(mirthwick::room_beacon_to_json(read.value()));
  if (!again.ok() || !(again.value() == read.value())) std::abort();
  return 0;
}
