#include "lan_room/json_cursor.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace mirthwick {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Parses the digits of a non-negative integer token; false on overflow.
bool parse_digits(std::string_view digits, std::uint64_t& out) {
  std::uint64_t v = 0;
  for (char c : digits) {
    auto d = static_cast<std::uint64_t>(c - '0');
    if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

}  // namespace

void JsonCursor::skip_ws() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    ++pos_;
  }
}

char JsonCursor::peek_token() {
  skip_ws();
  return at_end() ? '\0' : text_[pos_];
}

std::string JsonCursor::position() const {
  std::size_t line = 1;
  std::size_t column = 0;
  for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

bool JsonCursor::fail(std::string message) {
  if (error_.empty()) error_ = std::move(message) + position();
  return false;
}

bool JsonCursor::expect_literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) != word) {
    // Step over the bytes that do match so the position names the fault.
    while (pos_ < text_.size() && !word.empty() && text_[pos_] == word.front()) {
      ++pos_;
      word.remove_prefix(1);
    }
    return fail(pos_ >= text_.size() ? "EOF while parsing a value" : "expected ident");
  }
  pos_ += word.size();
  return true;
}

bool JsonCursor::scan_number(std::string_view& token, bool& integral, bool& negative) {
  std::size_t start = pos_;
  negative = false;
  integral = true;
  if (text_[pos_] == '-') {
    negative = true;
    ++pos_;
  }
  if (pos_ >= text_.size() || !is_digit(text_[pos_])) return fail("invalid number");
  if (text_[pos_] == '0') {
    ++pos_;
  } else {
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  if (pos_ < text_.size() && text_[pos_] == '.') {
    integral = false;
    ++pos_;
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) return fail("invalid number");
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    integral = false;
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) return fail("invalid number");
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  token = text_.substr(start, pos_ - start);
  return true;
}

bool JsonCursor::read_string_raw(std::string& out) {
  out.clear();
  ++pos_;  // opening quotation mark
  while (true) {
    if (pos_ >= text_.size()) return fail("EOF while parsing a string");
    char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      return fail("control character (\\u0000-\\u001F) found while parsing a string");
    }
    if (c != '\\') {
      out += c;
      ++pos_;
      continue;
    }
    ++pos_;
    if (pos_ >= text_.size()) return fail("EOF while parsing a string");
    char e = text_[pos_++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        auto hex4 = [this](std::uint32_t& v) {
          if (pos_ + 4 > text_.size()) {
            pos_ = text_.size();
            return fail("EOF while parsing a string");
          }
          v = 0;
          for (int i = 0; i < 4; ++i) {
            char h = text_[pos_++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= static_cast<std::uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f') v |= static_cast<std::uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= static_cast<std::uint32_t>(h - 'A' + 10);
            else return fail("invalid escape");
          }
          return true;
        };
        std::uint32_t cp = 0;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone leading surrogate in hex escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (text_.substr(pos_, 2) != "\\u") return fail("lone leading surrogate in hex escape");
          pos_ += 2;
          std::uint32_t low = 0;
          if (!hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) return fail("lone leading surrogate in hex escape");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default:
        return fail("invalid escape");
    }
  }
}

bool JsonCursor::fail_type_here(std::string_view expected) {
  std::string what;
  switch (peek_token()) {
    case '\0':
      return fail("EOF while parsing a value");
    case '"': {
      std::string s;
      if (!read_string_raw(s)) return false;
      what = "string \"" + s + "\"";
      break;
    }
    case 't':
    case 'f': {
      bool b = text_[pos_] == 't';
      if (!expect_literal(b ? "true" : "false")) return false;
      what = b ? "boolean `true`" : "boolean `false`";
      break;
    }
    case 'n':
      if (!expect_literal("null")) return false;
      what = "null";
      break;
    case '{':
      what = "map";
      break;
    case '[':
      what = "sequence";
      break;
    default: {
      char c = text_[pos_];
      if (c != '-' && !is_digit(c)) return fail("expected value");
      std::string_view token;
      bool integral = false;
      bool negative = false;
      if (!scan_number(token, integral, negative)) return false;
      std::uint64_t v = 0;
      bool fits = integral && parse_digits(token.substr(negative ? 1 : 0), v) &&
                  (!negative || (v != 0 && v <= std::uint64_t{1} << 63));
      what = (fits ? "integer `" : "floating point `") + std::string(token) + "`";
    }
  }
  return fail("invalid type: " + what + ", expected " + std::string(expected));
}

bool JsonCursor::read_string(std::string& out) {
  if (peek_token() != '"') return fail_type_here("a string");
  return read_string_raw(out);
}

bool JsonCursor::read_bool(bool& out) {
  char c = peek_token();
  if (c == 't' && text_.substr(pos_, 4) == "true") {
    pos_ += 4;
    out = true;
    return true;
  }
  if (c == 'f' && text_.substr(pos_, 5) == "false") {
    pos_ += 5;
    out = false;
    return true;
  }
  return fail_type_here("a boolean");
}

bool JsonCursor::read_u64(std::uint64_t& out, std::string_view expected) {
  char c = peek_token();
  if (c != '-' && !is_digit(c)) return fail_type_here(expected);
  std::size_t start = pos_;
  std::string_view token;
  bool integral = false;
  bool negative = false;
  if (!scan_number(token, integral, negative)) return false;
  std::uint64_t v = 0;
  if (integral && parse_digits(token.substr(negative ? 1 : 0), v)) {
    if (!negative) {
      out = v;
      return true;
    }
    // A negative integer is a value out of range; minus zero and integers
    // beyond the signed range are read as floating-point numbers.
    if (v != 0 && v <= std::uint64_t{1} << 63) {
      pos_ = start;
      return fail("invalid value: integer `" + std::string(token) + "`, expected " + std::string(expected));
    }
  }
  pos_ = start;
  return fail("invalid type: floating point `" + std::string(token) + "`, expected " + std::string(expected));
}

bool JsonCursor::skip_value() {
  // Iterative, so that nesting of any depth costs one byte of `open` per
  // level and no stack.
  std::string open;  // the enclosing containers, '{' or '['
  while (true) {
    char c = peek_token();
    switch (c) {
      case '\0':
        return fail("EOF while parsing a value");
      case '"': {
        std::string ignored;
        if (!read_string_raw(ignored)) return false;
        break;
      }
      case 't':
        if (!expect_literal("true")) return false;
        break;
      case 'f':
        if (!expect_literal("false")) return false;
        break;
      case 'n':
        if (!expect_literal("null")) return false;
        break;
      case '{':
        ++pos_;
        if (peek_token() == '}') {
          ++pos_;
          break;
        }
        open.push_back('{');
        if (!skip_key()) return false;
        continue;
      case '[':
        ++pos_;
        if (peek_token() == ']') {
          ++pos_;
          break;
        }
        open.push_back('[');
        continue;
      default: {
        if (c != '-' && !is_digit(c)) return fail("expected value");
        std::string_view token;
        bool integral = false;
        bool negative = false;
        if (!scan_number(token, integral, negative)) return false;
      }
    }
    // A value is done: close the containers it completes.
    while (!open.empty()) {
      const bool in_object = open.back() == '{';
      char next = peek_token();
      if (next == ',') {
        ++pos_;
        char after = peek_token();
        if (after == (in_object ? '}' : ']')) return fail("trailing comma");
        if (in_object && !skip_key()) return false;
        break;
      }
      if (next == (in_object ? '}' : ']')) {
        ++pos_;
        open.pop_back();
        continue;
      }
      if (next == '\0') return fail(in_object ? "EOF while parsing an object" : "EOF while parsing a list");
      return fail(in_object ? "expected `,` or `}`" : "expected `,` or `]`");
    }
    if (open.empty()) return true;
  }
}

bool JsonCursor::skip_key() {
  std::string ignored;
  return read_key(ignored);
}

bool JsonCursor::read_key(std::string& key) {
  char k = peek_token();
  if (k == '\0') return fail("EOF while parsing an object");
  if (k != '"') return fail("key must be a string");
  if (!read_string_raw(key)) return false;
  char colon = peek_token();
  if (colon == '\0') return fail("EOF while parsing an object");
  if (colon != ':') return fail("expected `:`");
  ++pos_;
  return true;
}

bool JsonCursor::read_record(std::string_view name, std::span<const std::string_view> keys,
                             const std::function<bool(std::size_t)>& read_field) {
  char c = peek_token();
  if (c == '{') {
    ++pos_;
    std::vector<bool> seen(keys.size(), false);
    if (peek_token() == '}') {
      ++pos_;
    } else {
      while (true) {
        char k = peek_token();
        if (k == '\0') return fail("EOF while parsing an object");
        if (k != '"') return fail("key must be a string");
        std::string key;
        if (!read_string_raw(key)) return false;
        char colon = peek_token();
        if (colon == '\0') return fail("EOF while parsing an object");
        if (colon != ':') return fail("expected `:`");
        ++pos_;
        std::size_t index = keys.size();
        for (std::size_t i = 0; i < keys.size(); ++i) {
          if (keys[i] == key) index = i;
        }
        if (index < keys.size()) {
          if (seen[index]) return fail("duplicate field `" + key + "`");
          if (!read_field(index)) return false;
          seen[index] = true;
        } else if (!skip_value()) {
          return false;
        }
        char next = peek_token();
        if (next == ',') {
          ++pos_;
          if (peek_token() == '}') return fail("trailing comma");
          continue;
        }
        if (next == '}') {
          ++pos_;
          break;
        }
        return fail(next == '\0' ? "EOF while parsing an object" : "expected `,` or `}`");
      }
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (!seen[i]) return fail("missing field `" + std::string(keys[i]) + "`");
    }
    return true;
  }
  if (c == '[') {
    ++pos_;
    const std::string expected =
        std::string(name) + " with " + std::to_string(keys.size()) + " elements";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      char next = peek_token();
      if (next == ']') {
        ++pos_;
        return fail("invalid length " + std::to_string(i) + ", expected " + expected);
      }
      if (i > 0) {
        if (next == '\0') return fail("EOF while parsing a list");
        if (next != ',') return fail("expected `,` or `]`");
        ++pos_;
        if (peek_token() == ']') return fail("trailing comma");
      }
      if (!read_field(i)) return false;
    }
    char end = peek_token();
    if (end == ']') {
      ++pos_;
      return true;
    }
    if (end == ',') {
      ++pos_;
      return fail(peek_token() == ']' ? "trailing comma" : "trailing characters");
    }
    return fail(end == '\0' ? "EOF while parsing a list" : "trailing characters");
  }
  return fail_type_here(name);
}

bool JsonCursor::expect_end() {
  skip_ws();
  if (!at_end()) return fail("trailing characters");
  return true;
}

}  // namespace mirthwick
