// One WebSocket frame as a client sends it (masked, unfragmented), for tests
// that speak raw bytes to the relay.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirthwick {

inline std::string client_frame(std::uint8_t first, std::string_view payload,
                                std::array<char, 4> key = {'\x0a', '\x0b', '\x0c', '\x0d'}) {
  std::string out(1, static_cast<char>(first));
  const std::size_t n = payload.size();
  if (n < 126) {
    out.push_back(static_cast<char>(0x80 | n));
  } else if (n <= 0xFFFF) {
    out += {static_cast<char>(0xFE), static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
  } else {
    out.push_back(static_cast<char>(0xFF));
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((std::uint64_t{n} >> shift) & 0xFF));
  }
  out.append(key.data(), key.size());
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(payload[i] ^ key[i % 4]));
  return out;
}

}  // namespace mirthwick
