// How the relay ends a connection, over raw bytes on both ports: what is
// queued for a client is written before the close, and the close code says
// why, whatever ended the read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/client_frame.hpp"
#include "support/room_service.hpp"

namespace mirthwick {
namespace {

// A complete handshake, blank line included, so that frames can be appended straight after it and
// sent in the same bytes. The key may be a constant because the tests look at the 101 status and
// not at the accept header.
const std::string upgrade =
    "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// The first byte holds the FIN bit and the opcode: 0x81 is a whole text, 0x88 a close, and 0x83
// uses the reserved opcode 3.
std::string frame(std::uint8_t first, const std::string& payload) { return client_frame(first, payload); }

std::string text(const std::string& p) { return frame(0x81, p); }
std::string close_with(std::uint16_t code, const std::string& reason = "") {
  // The code goes in network byte order: 1000 is 0x03E8, sent as 03 E8, with the reason following
  // it directly.
  return frame(0x88, std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)} + reason);
}

// The server's frames after its handshake answer, as "text:<size>" and
// "close:<code>" ("close:" with no code).
std::vector<std::string> server_frames(const std::string& bytes) {
  std::vector<std::string> out;
  auto end = bytes.find("\r\n\r\n");
  // An answer other than 101 gives a marker that matches no expected list, so a refused handshake
  // shows up as a plain mismatch.
  if (end == std::string::npos || bytes.rfind("HTTP/1.1 101", 0) != 0) return {"no handshake"};
  std::size_t at = end + 4;
  // char may be signed; without the cast a byte such as 0xE8 would turn negative and spoil the
  // shifts below.
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  while (at + 2 <= bytes.size()) {
    const std::uint8_t op = byte(at) & 0x0F;
    // Seven bits of length. The values 126 and 127 are markers: the real length follows in 2 or 8
    // bytes, high byte first. A 262144-byte text uses the 8-byte form, so its head is 10 bytes.
    // Server frames carry no mask, so the payload starts right after the head.
    std::uint64_t n = byte(at + 1) & 0x7F;
    std::size_t head = 2;
    if (n == 126) {
      n = (std::uint64_t{byte(at + 2)} << 8) | byte(at + 3);
      head = 4;
    } else if (n == 127) {
      n = 0;
      for (std::size_t i = 2; i < 10; ++i) n = (n << 8) | byte(at + i);
      head = 10;
    }
    // The connection ended inside a frame; the marker makes the row fail instead of reading past
    // the end.
    if (at + head + n > bytes.size()) {
      out.push_back("truncated");
      break;
    }
    const std::string payload = bytes.substr(at + head, n);
    // Other opcodes, such as pings, are stepped over and leave no entry.
    if (op == 0x1) out.push_back("text:" + std::to_string(n));
    if (op == 0x8) {
      out.push_back(payload.size() >= 2
                        ? "close:" + std::to_string((static_cast<std::uint8_t>(payload[0]) << 8) |
                                                    static_cast<std::uint8_t>(payload[1]))
                        : "close:");
    }
    at += head + n;
  }
  return out;
}

struct Case {
  const char* name;
  std::string frames;
  std::vector<std::string> expected;
  // How often the exchange is repeated on each port. The rows where a close or an error chases a
  // queued text depend on timing, so they run more often: 30 runs on two ports are 60 connections.
  int runs;
};

TEST(RelayClose, QueuedTextsGoOutBeforeTheCloseOnBothPorts) {
  test::RoomService service;
  service.start_room();
  const std::string big(256 * 1024, 'b');
  // The sender receives its own texts back, so "text:4" is the echo of "mine". In the UTF-8 rows,
  // ED A0 80 encodes a surrogate, which UTF-8 forbids, and C3 must be followed by a continuation
  // byte, which 28 is not.
  const std::vector<Case> cases = {
      {"text then close", text("mine") + close_with(1000), {"text:4", "close:1000"}, 30},
      {"text then a reserved opcode", text("mine") + frame(0x83, ""), {"text:4", "close:1002"}, 30},
      {"text then an unmasked frame", text("mine") + std::string("\x81\x02hi", 4), {"text:4", "close:1002"}, 30},
      {"256 KiB, a short text and a close", text(big) + text("short") + close_with(1000),
       {"text:262144", "text:5", "close:1000"}, 10},
      {"close without a code", text("x") + frame(0x88, ""), {"text:1", "close:"}, 3},
      {"close 1014 is echoed", close_with(1014), {"close:1014"}, 3},
      {"close 4999 is echoed", close_with(4999), {"close:4999"}, 3},
      {"close 5000 is refused", close_with(5000), {"close:1002"}, 3},
      {"close 1005 is refused", close_with(1005), {"close:1002"}, 3},
      {"an invalid UTF-8 close reason", close_with(1000, "\xce\xba\xed\xa0\x80"), {"close:1007"}, 3},
      {"an invalid UTF-8 text", text("ok") + text("\xc3\x28"), {"text:2", "close:1007"}, 3},
      {"a text over 1 MiB", text("ok") + text(std::string(1024 * 1024 + 1, 'x')), {"text:2", "close:1009"}, 3},
      {"a text of exactly 1 MiB", text(std::string(1024 * 1024, 'x')) + close_with(1000),
       {"text:1048576", "close:1000"}, 3},
  };
  for (const auto& c : cases) {
    for (std::uint16_t port : {std::uint16_t{9527}, std::uint16_t{9526}}) {
      for (int run = 0; run < c.runs; ++run) {
        // Handshake and frames go out together, so the relay can meet the close or the bad frame
        // while the text before it is still queued.
        auto answer = test::raw_exchange(port, upgrade + c.frames, std::chrono::seconds(10));
        ASSERT_FALSE(answer.timed_out) << c.name << " on " << port;
        ASSERT_EQ(server_frames(answer.bytes), c.expected) << c.name << " on " << port << ", run " << run;
      }
    }
  }
}

}  // namespace
}  // namespace mirthwick
