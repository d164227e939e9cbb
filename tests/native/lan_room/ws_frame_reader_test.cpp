// The client frame reader, fed raw frames: what each sequence of bytes
// yields, whole and one byte at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lan_room/ws_frame_reader.hpp"

namespace mirthwick {
namespace {

// A client frame: `first` is the first byte (FIN, RSV, opcode), masked.
std::string frame(std::uint8_t first, const std::string& payload, bool masked = true) {
  // Builds the header in the shortest length form that fits, then the key and the payload. With
  // masked false both the mask bit and the key are left out, which makes the frame that a server
  // must refuse from a client.
  std::string out(1, static_cast<char>(first));
  const std::uint8_t mask_bit = masked ? 0x80 : 0;
  const std::size_t n = payload.size();
  // Lengths up to 125 sit in the second byte itself; 126 and 127 there announce a 16-bit or a
  // 64-bit length.
  if (n < 126) {
    out.push_back(static_cast<char>(mask_bit | n));
  } else if (n <= 0xFFFF) {
    // Big-endian: a payload of 300 bytes gives 126, 0x01, 0x2C, with the mask bit added to the
    // first of them.
    out.push_back(static_cast<char>(mask_bit | 126));
    out.push_back(static_cast<char>(n >> 8));
    out.push_back(static_cast<char>(n & 0xFF));
  } else {
    out.push_back(static_cast<char>(mask_bit | 127));
    // Eight bytes, highest first, so 70000 ends in 0x01, 0x11, 0x70 after five zeros. The widening
    // to 64 bits keeps the shift by 56 defined where size_t is narrower.
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((std::uint64_t{n} >> shift) & 0xFF));
  }
  const std::string key = "\x12\x34\x56\x78";
  if (masked) out += key;
  // Byte i is XORed with key byte i % 4, so the 'h' of "hello" goes out as 0x68 ^ 0x12 = 0x7A. A
  // reader that loses count of i across reads would yield garbled text.
  for (std::size_t i = 0; i < n; ++i) out.push_back(masked ? static_cast<char>(payload[i] ^ key[i % 4]) : payload[i]);
  return out;
}

std::string text(const std::string& p) { return frame(0x81, p); }
std::string close_with(std::uint16_t code, const std::string& reason = "") {
  // The code goes first, big-endian: 1000 is 0x03 0xE8. The braces build a string of these two
  // characters; parentheses would mean a count and a fill character.
  return frame(0x88, std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)} + reason);
}

// One event as a short string: "text:hello", "ping:", "close:1000", "fail:1002".
std::vector<std::string> events(const std::string& bytes, std::size_t chunk, std::size_t limit) {
  // Feeds the bytes in pieces of at most chunk bytes and records what comes out. A size of 1
  // splits every header, key and multi-byte character; a size of bytes.size() puts several frames
  // into one input.
  WsFrameReader reader(limit);
  std::vector<std::string> out;
  for (std::size_t at = 0; at < bytes.size() && !reader.finished();) {
    std::string_view input = std::string_view(bytes).substr(at, chunk);
    // One read yields at most one event, so an input holding a text and a close needs more than
    // one call. The loop counts on each read either using some bytes or finishing the reader;
    // otherwise it would not end.
    while (!input.empty()) {
      WsEvent event;
      std::size_t used = reader.read(input, event);
      at += used;
      input.remove_prefix(used);
      switch (event.kind) {
        case WsEvent::Kind::text: out.push_back("text:" + std::string(event.payload)); break;
        case WsEvent::Kind::ping: out.push_back("ping:" + std::string(event.payload)); break;
        case WsEvent::Kind::pong: out.push_back("pong"); break;
        case WsEvent::Kind::close: out.push_back("close:" + std::to_string(event.code)); break;
        case WsEvent::Kind::fail: out.push_back("fail:" + std::to_string(event.code)); break;
        // No event is due yet, as in the middle of a frame or after a dropped binary message, so
        // nothing is recorded.
        case WsEvent::Kind::none: break;
      }
      // A close or a failure ends the reading, and the bytes left in this input are dropped: a
      // text sent after a close must not appear.
      if (reader.finished()) break;
    }
  }
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> expected;
};

TEST(WsFrameReader, RawFrameSequences) {
  // More than 65535 bytes, so that frame() has to use the 64-bit length.
  const std::string big(70000, 'b');
  // The first byte is FIN (0x80), the RSV bits (0x40 to 0x10) and the opcode: 0xC1 is a text with
  // RSV1, 0x01 opens a fragmented text, and 0x80 is the continuation that ends it. A ping between
  // fragments is reported before the text it interrupts. An empty close is reported as 1005, yet a
  // close frame that carries 1005 fails. The last case gives its length explicitly, since the
  // literal contains zero bytes.
  const std::vector<Case> cases = {
      {"a masked text", text("hello"), {"text:hello"}},
      {"an empty text", text(""), {"text:"}},
      {"16-bit length", text(std::string(300, 'x')), {"text:" + std::string(300, 'x')}},
      {"64-bit length", text(big), {"text:" + big}},
      {"text then close in one write", text("last") + close_with(1000), {"text:last", "close:1000"}},
      {"an unmasked frame", frame(0x81, "hi", false), {"fail:1002"}},
      {"RSV1 without an extension", frame(0xC1, "hi"), {"fail:1002"}},
      {"RSV3", frame(0x91, "hi"), {"fail:1002"}},
      {"reserved data opcode 3", frame(0x83, ""), {"fail:1002"}},
      {"reserved control opcode 0xB", frame(0x8B, ""), {"fail:1002"}},
      {"text then a bad frame", text("mine") + frame(0x83, ""), {"text:mine", "fail:1002"}},
      {"continuation with nothing open", frame(0x80, "x"), {"fail:1002"}},
      {"fragments with a ping between", frame(0x01, "hel") + frame(0x89, "p") + frame(0x80, "lo"),
       {"ping:p", "text:hello"}},
      {"a new text while one is open", frame(0x01, "a") + text("b"), {"fail:1002"}},
      {"a fragmented ping", frame(0x09, "p"), {"fail:1002"}},
      {"a ping of 126 bytes", frame(0x89, std::string(126, 'p')), {"fail:1002"}},
      {"a pong", frame(0x8A, "x") + text("after"), {"pong", "text:after"}},
      {"binary is dropped", frame(0x82, "\xff\xfe") + frame(0x02, "a") + frame(0x80, "b") + text("t"), {"text:t"}},
      {"invalid UTF-8 text", text("\xc3\x28"), {"fail:1007"}},
      {"UTF-8 split over fragments", frame(0x01, "\xe2\x82") + frame(0x80, "\xac"), {"text:\xe2\x82\xac"}},
      {"a surrogate in a text", text("\xed\xa0\x80"), {"fail:1007"}},
      {"close without a code", frame(0x88, ""), {"close:1005"}},
      {"close of one byte", frame(0x88, "\x03"), {"fail:1002"}},
      {"close 1014", close_with(1014), {"close:1014"}},
      {"close 1013", close_with(1013), {"close:1013"}},
      {"close 3000", close_with(3000), {"close:3000"}},
      {"close 4999", close_with(4999), {"close:4999"}},
      {"close 5000", close_with(5000), {"fail:1002"}},
      {"close 65535", close_with(65535), {"fail:1002"}},
      {"close 999", close_with(999), {"fail:1002"}},
      {"close 1004", close_with(1004), {"fail:1002"}},
      {"close 1005", close_with(1005), {"fail:1002"}},
      {"close 1006", close_with(1006), {"fail:1002"}},
      {"close 1015", close_with(1015), {"fail:1002"}},
      {"close 2999", close_with(2999), {"fail:1002"}},
      {"close with a UTF-8 reason", close_with(1000, "bye \xe2\x82\xac"), {"close:1000"}},
      {"close with an invalid UTF-8 reason", close_with(1000, "\xce\xba\xe1\xbd\xb9\xed\xa0\x80"), {"fail:1007"}},
      {"nothing is read after a close", close_with(1000) + text("late"), {"close:1000"}},
      {"64-bit length with the top bit", std::string("\x81\xff\x80\x00\x00\x00\x00\x00\x00\x01", 10) + "\x01\x02\x03\x04",
       {"fail:1002"}},
  };
  for (const auto& c : cases) {
    // The limit of 1 MiB lies well above the largest text here, so no case fails because of its
    // size.
    EXPECT_EQ(events(c.bytes, c.bytes.size(), 1 << 20), c.expected) << c.name;
    // The events must not depend on how the bytes are divided among reads, so the same list is
    // expected again.
    EXPECT_EQ(events(c.bytes, 1, 1 << 20), c.expected) << c.name << ", one byte at a time";
  }
}

TEST(WsFrameReader, TextsOverTheLimitFailWith1009BeforeTheirPayloadArrives) {
  // The header alone is enough: the payload is never waited for.
  const std::string header_only = text(std::string(17, 'x')).substr(0, 6);
  // Six bytes are the two header bytes and the four key bytes; the announced 17 is already over
  // the limit of 16.
  EXPECT_EQ(events(header_only, 6, 16), std::vector<std::string>{"fail:1009"});
  // The limit is inclusive: a text of exactly 16 bytes is delivered.
  EXPECT_EQ(events(text(std::string(16, 'x')), 100, 16), std::vector<std::string>{"text:" + std::string(16, 'x')});
  // The limit holds for the whole message, not for one frame: 10 and 7 bytes each fit, but
  // together they make 17.
  EXPECT_EQ(events(frame(0x01, std::string(10, 'x')) + frame(0x80, std::string(7, 'x')), 100, 16),
            std::vector<std::string>{"fail:1009"});
  // A 16 MiB frame's header: refused without holding 16 MiB.
  EXPECT_EQ(events(std::string("\x81\xff\x00\x00\x00\x00\x01\x00\x00\x00", 10) + "abcd", 14, 1 << 20),
            std::vector<std::string>{"fail:1009"});
}

TEST(WsFrameReader, TheMessageBufferShrinksBackAfterALargeText) {
  WsFrameReader reader(1 << 20);
  // 900 KiB is 921600 bytes, below the limit of 1048576, so the text is accepted and the buffer
  // has to grow for it.
  const std::string large = text(std::string(900 * 1024, 'x'));
  WsEvent event;
  // The whole frame is used in one call; if it were not, the event would not be the finished text
  // and the capacities below would say nothing.
  ASSERT_EQ(reader.read(large, event), large.size());
  ASSERT_EQ(event.kind, WsEvent::Kind::text);
  EXPECT_GE(reader.message_capacity(), 900u * 1024);
  reader.release_message();
  // The release has to give the memory back, not just empty the buffer, or one large text would
  // keep its size for as long as the connection lasts.
  EXPECT_LE(reader.message_capacity(), 64u * 1024);
  // A usual text keeps its buffer for the next one.
  const std::string usual = text(std::string(2000, 'y'));
  // Uses the same reader after the release, which also shows that it still accepts frames once its
  // buffer has shrunk.
  reader.read(usual, event);
  reader.release_message();
  EXPECT_GE(reader.message_capacity(), 2000u);
}

}  // namespace
}  // namespace mirthwick
