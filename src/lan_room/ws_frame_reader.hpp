// Reads a client's WebSocket frames (RFC 6455) from the bytes of its TCP
// stream, one event at a time: a complete text message, a ping, a pong, the
// peer's close, or the failure that ends the connection with a close code.
// Binary messages are read and dropped. Pure: it does no I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirthwick {

namespace close_code {
inline constexpr std::uint16_t normal = 1000;
inline constexpr std::uint16_t going_away = 1001;
inline constexpr std::uint16_t protocol_error = 1002;
inline constexpr std::uint16_t no_status = 1005;
inline constexpr std::uint16_t bad_payload = 1007;
inline constexpr std::uint16_t policy = 1008;
inline constexpr std::uint16_t too_big = 1009;
inline constexpr std::uint16_t try_again_later = 1013;
}  // namespace close_code

// Whether a peer may send `code` in a close frame.
bool is_valid_close_code(std::uint16_t code);

struct WsEvent {
  enum class Kind { none, text, ping, pong, close, fail };
  Kind kind = Kind::none;
  // text: the message; ping: its payload. Valid until the next read().
  std::string_view payload;
  // close: the peer's code (1005 when it gave none); fail: the code to close with.
  std::uint16_t code = 0;
};

class WsFrameReader {
 public:
  // Text messages of more than `message_limit` bytes fail with 1009.
  explicit WsFrameReader(std::size_t message_limit) : message_limit_(message_limit) {}

  // Consumes bytes of `input` up to the end of the next event, if any, and
  // returns how many it consumed; `event.kind` is none when all of `input`
  // was consumed without completing one. After a close or a failure the
  // reader consumes nothing more.
  std::size_t read(std::string_view input, WsEvent& event);

  bool finished() const { return finished_; }

  // After a text event has been used: a buffer that a large message grew
  // goes back to its usual size.
  void release_message();
  // Bytes the message buffer holds on to now.
  std::size_t message_capacity() const { return message_.capacity(); }

 private:
  bool header_complete(WsEvent& event);
  void take_payload(std::string_view bytes);
  bool frame_complete(WsEvent& event);
  bool fail(WsEvent& event, std::uint16_t code);

  const std::size_t message_limit_;
  std::array<std::uint8_t, 14> header_{};
  std::size_t header_size_ = 0;
  bool in_payload_ = false;
  bool fin_ = false;
  std::uint8_t opcode_ = 0;
  std::array<std::uint8_t, 4> mask_{};
  std::uint64_t remaining_ = 0;
  std::uint64_t unmasked_ = 0;  // payload bytes of this frame read so far
  bool in_message_ = false;     // a fragmented data message is open
  bool message_is_text_ = false;
  std::string message_;  // the text message being read
  std::string control_;  // the control frame being read
  bool finished_ = false;
};

}  // namespace mirthwick
