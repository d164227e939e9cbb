/*
 * Validates, repairs, trims, cuts and lower-cases UTF-8 text. Validation, lossy decoding, trimming
 * and counting all rest on one decoder that reads a single sequence from the front and says how
 * many bytes to skip, at least one, so their loops always move on. Trimming and cutting return
 * views into the caller's bytes, which must outlive them. The lower-casing functions work on bytes
 * and return new strings.
 */
#include "text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace mirthwick {

namespace {

// One step of decoding at the start of `s` (not empty): the code point and
// its length, or, for an invalid sequence, `valid` false and the length of
// its maximal invalid subpart (at least one byte).
struct Step {
  bool valid;
  std::size_t length;
  char32_t code_point;
};

Step decode_one(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {true, 1, lead};
  std::size_t length = 0;
  char32_t c = 0;
  // The range allowed for the next continuation byte. Some lead bytes narrow it for the second
  // byte only.
  std::uint8_t lo = 0x80;
  std::uint8_t hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    // E0 needs A0 or more to rule out overlong forms, and ED stops at 9F to keep out surrogates.
    // Below, F0 and F4 are narrowed likewise to stay within U+10000 and U+10FFFF.
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    // Reached by stray continuation bytes, by C0 and C1, which could only start overlong forms,
    // and by F5 and above.
    return {false, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // The offending byte is not counted: E2 82 41 gives length 2, so 41 is decoded afresh as "A".
    if (i >= s.size() || byte(i) < lo || byte(i) > hi) return {false, i, 0};
    // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    c = (c << 6) | (byte(i) & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  return {true, length, c};
}

// The start of the code point that ends just before `end` (valid text).
std::size_t previous_start(std::string_view text, std::size_t end) {
  // Needs `end` to be at least 1, which the caller's check for empty text ensures.
  std::size_t p = end - 1;
  while (p > 0 && (static_cast<std::uint8_t>(text[p]) & 0xC0) == 0x80) --p;
  return p;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    // Runs of ASCII, eight bytes at a time.
    while (bytes.size() >= 8) {
      // Copying avoids an unaligned read. The mask tests the top bit of each byte, so byte order
      // does not matter.
      std::uint64_t word;
      std::memcpy(&word, bytes.data(), 8);
      if (word & 0x8080808080808080ULL) break;
      bytes.remove_prefix(8);
    }
    // The ASCII run may have used up everything, and the decoder must not see empty input.
    if (bytes.empty()) break;
    Step step = decode_one(bytes);
    if (!step.valid) return false;
    bytes.remove_prefix(step.length);
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    Step step = decode_one(bytes);
    if (step.valid) {
      out.append(bytes.substr(0, step.length));
    } else {
      // Three bytes can stand in for a single bad one, so the result may outgrow the reserved
      // size.
      out += "\xEF\xBF\xBD";
    }
    bytes.remove_prefix(step.length);
  }
  return out;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view text) {
  while (!text.empty()) {
    Step step = decode_one(text);
    if (!step.valid || !is_unicode_space(step.code_point)) break;
    text.remove_prefix(step.length);
  }
  while (!text.empty()) {
    std::size_t start = previous_start(text, text.size());
    Step step = decode_one(text.substr(start));
    if (!step.valid || !is_unicode_space(step.code_point)) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  // A count beyond the end simply yields the whole text.
  for (std::size_t n = 0; n < count && end < text.size(); ++n) end += decode_one(text.substr(end)).length;
  return text.substr(0, end);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string lower_for_matching(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (text.substr(i, 3) == "\xE2\x84\xAA") {
      out += 'k';
      // The loop's own increment skips the third byte.
      i += 2;
    } else if (text.substr(i, 2) == "\xC4\xB0") {
      out += "i\xCC\x87";
      i += 1;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace mirthwick
