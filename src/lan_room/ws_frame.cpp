#include "lan_room/ws_frame.hpp"

namespace mirthwick {

std::string make_frame(WsOpcode opcode, std::string_view payload) {
  std::string frame;
  const std::size_t n = payload.size();
  frame.reserve(n + 10);
  frame.push_back(static_cast<char>(0x80 | static_cast<std::uint8_t>(opcode)));
  if (n < 126) {
    frame.push_back(static_cast<char>(n));
  } else if (n <= 0xFFFF) {
    frame.push_back(static_cast<char>(126));
    frame.push_back(static_cast<char>(n >> 8));
    frame.push_back(static_cast<char>(n & 0xFF));
  } else {
    frame.push_back(static_cast<char>(127));
    for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((std::uint64_t{n} >> shift) & 0xFF));
  }
  frame.append(payload);
  return frame;
}

SharedFrame make_shared_frame(WsOpcode opcode, std::string_view payload) {
  return std::make_shared<const std::string>(make_frame(opcode, payload));
}

SharedFrame make_close_frame(std::uint16_t code, std::string_view reason) {
  std::string payload;
  payload.push_back(static_cast<char>(code >> 8));
  payload.push_back(static_cast<char>(code & 0xFF));
  payload.append(reason.substr(0, 123));
  return make_shared_frame(WsOpcode::close, payload);
}

}  // namespace mirthwick
