// Server frames: unmasked, so one frame's bytes serve every client alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mirthwick {

// One complete frame (header and payload), immutable and shared by every
// client queue it is put in.
using SharedFrame = std::shared_ptr<const std::string>;

enum class WsOpcode : std::uint8_t { text = 0x1, close = 0x8, ping = 0x9, pong = 0xA };

// A single final frame of `opcode` carrying `payload`.
std::string make_frame(WsOpcode opcode, std::string_view payload);

SharedFrame make_shared_frame(WsOpcode opcode, std::string_view payload);

// A close frame with `code` and a short reason.
SharedFrame make_close_frame(std::uint16_t code, std::string_view reason = {});

}  // namespace mirthwick
