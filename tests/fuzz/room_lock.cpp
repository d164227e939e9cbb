// The relay's lock check on any text.
#include <cstdint>
#include <string_view>

#include "lan_room/room_lock.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)mirthwick::room_lock_value(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
