#include "lan_room/room_lock.hpp"

#include <string>

#include "lan_room/json_cursor.hpp"

namespace mirthwick {

namespace {

// Most texts are room states: skip the read when the text cannot be a lock
// message (not an object, or no "ROOM_LOCK" that is not escaped somehow).
bool may_be_lock(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '{') return false;
  return text.find("ROOM_LOCK") != std::string_view::npos || text.find('\\') != std::string_view::npos;
}

}  // namespace

std::optional<bool> room_lock_value(std::string_view text) {
  if (!may_be_lock(text)) return std::nullopt;
  JsonCursor cursor(text);
  if (cursor.peek_token() != '{') return std::nullopt;
  cursor.advance();
  bool is_lock = false;
  std::optional<bool> locked;
  if (cursor.peek_token() == '}') {
    cursor.advance();
  } else {
    while (true) {
      std::string key;
      if (!cursor.read_key(key)) return std::nullopt;
      const char next = cursor.peek_token();
      if (key == "type" && next == '"') {
        std::string type;
        if (!cursor.read_string(type)) return std::nullopt;
        is_lock = type == "ROOM_LOCK";
      } else if (key == "locked" && (next == 't' || next == 'f')) {
        bool value = false;
        if (!cursor.read_bool(value)) return std::nullopt;
        locked = value;
      } else {
        if (!cursor.skip_value()) return std::nullopt;
        if (key == "type") is_lock = false;
        if (key == "locked") locked.reset();
      }
      const char after = cursor.peek_token();
      cursor.advance();
      if (after == '}') break;
      if (after != ',') return std::nullopt;
    }
  }
  if (!cursor.expect_end() || !is_lock) return std::nullopt;
  return locked;
}

}  // namespace mirthwick
