#include "tunnel/tunnel_text.hpp"

#include <cstring>

#include <boost/locale/utf.hpp>

namespace mirthwick {

namespace {

namespace utf = boost::locale::utf;
using traits = utf::utf_traits<char>;

bool is_white_space(utf::code_point c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The start of the code point that ends just before `end`.
const char* previous(const char* begin, const char* end) {
  const char* p = end - 1;
  while (p > begin && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) --p;
  return p;
}

}  // namespace

bool is_utf8(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p != end) {
    utf::code_point c = traits::decode(p, end);
    if (c == utf::illegal || c == utf::incomplete) return false;
  }
  return true;
}

std::string_view trim_unicode_space(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin != end) {
    const char* next = begin;
    if (!is_white_space(traits::decode(next, end))) break;
    begin = next;
  }
  while (end != begin) {
    const char* start = previous(begin, end);
    const char* p = start;
    if (!is_white_space(traits::decode(p, end))) break;
    end = start;
  }
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

std::string os_error_text(int err) { return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")"; }

std::string_view first_chars(std::string_view text, std::size_t count) {
  const char* p = text.data();
  const char* end = p + text.size();
  for (std::size_t n = 0; n < count && p != end; ++n) traits::decode(p, end);
  return std::string_view(text.data(), static_cast<std::size_t>(p - text.data()));
}

}  // namespace mirthwick
