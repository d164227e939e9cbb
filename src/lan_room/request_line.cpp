/*
 * Takes the method and path from a request's first line, and tells whether a head asks for a
 * WebSocket upgrade. Both entry points pass the raw bytes through utf8_lossy before they look at
 * them. Neither reports an error: a missing method comes out empty and a missing path as "/".
 */
#include "lan_room/request_line.hpp"

#include <cstdint>
#include <vector>

#include "text/utf8.hpp"

namespace mirthwick {

namespace {

// Length of a Unicode white-space character at the start of `s`, or 0.
std::size_t white_space_at(std::string_view s) {
  // Where plain char is signed, a byte such as 0xC2 would be negative and match none of the
  // constants below.
  auto u = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  if (s.empty()) return 0;
  std::uint8_t c = u(0);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (s.size() >= 2 && c == 0xC2 && (u(1) == 0x85 || u(1) == 0xA0)) return 2;
  if (s.size() >= 3 && c == 0xE1 && u(1) == 0x9A && u(2) == 0x80) return 3;  // U+1680
  if (s.size() >= 3 && c == 0xE2 && u(1) == 0x80) {
    std::uint8_t d = u(2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;  // U+2000-200A, 2028, 2029, 202F
  }
  if (s.size() >= 3 && c == 0xE2 && u(1) == 0x81 && u(2) == 0x9F) return 3;  // U+205F
  if (s.size() >= 3 && c == 0xE3 && u(1) == 0x80 && u(2) == 0x80) return 3;  // U+3000
  return 0;
}

std::vector<std::string_view> split_white_space(std::string_view s, std::size_t max_words) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  // Runs of white space give no empty words, and what follows the last wanted word is left unread.
  while (i < s.size() && words.size() < max_words) {
    if (std::size_t w = white_space_at(s.substr(i))) {
      i += w;
      continue;
    }
    std::size_t start = i;
    while (i < s.size() && white_space_at(s.substr(i)) == 0) ++i;
    words.push_back(s.substr(start, i - start));
  }
  return words;
}

}  // namespace

RequestLine parse_request_line(std::string_view bytes) {
  std::string text = utf8_lossy(bytes);
  // `line` and `words` only point into `text`, so the results are copied out as strings.
  std::string_view line = text;
  if (auto lf = line.find('\n'); lf != std::string_view::npos) {
    line = line.substr(0, lf);
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  auto words = split_white_space(line, 2);
  RequestLine out;
  // "GET /a HTTP/1.1" gives "GET" and "/a"; "GET" alone gives the path "/".
  out.method = words.size() > 0 ? std::string(words[0]) : std::string();
  out.path = words.size() > 1 ? std::string(words[1]) : std::string("/");
  return out;
}

bool asks_for_upgrade(std::string_view head) {
  // The text sought is lower case, so the head is lowered first.
  return lower_for_matching(utf8_lossy(head)).find("upgrade: websocket") != std::string::npos;
}

}  // namespace mirthwick
