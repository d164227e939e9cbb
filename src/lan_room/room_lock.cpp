#include "lan_room/room_lock.hpp"

#include <string>

#include <boost/json/basic_parser_impl.hpp>

#include "lan_room/json_events.hpp"

namespace mirthwick {

namespace {

namespace json = boost::json;

// Most texts are room states: skip the read when the text cannot be a lock
// message (not an object, or no "ROOM_LOCK" that is not escaped somehow).
bool may_be_lock(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '{') return false;
  return text.find("ROOM_LOCK") != std::string_view::npos || text.find('\\') != std::string_view::npos;
}

// Reads the top-level object's `type` and `locked`; a repeated key counts
// with its last value, whatever its type.
class LockHandler : public IgnoredJsonEvents {
 public:
  bool is_lock = false;
  std::optional<bool> locked;

  bool on_object_begin(error_code&) { return enter(), true; }
  bool on_array_begin(error_code&) { return enter(), true; }
  bool on_object_end(std::size_t, error_code&) { return leave(), true; }
  bool on_array_end(std::size_t, error_code&) { return leave(), true; }

  bool on_key_part(string_view part, std::size_t, error_code&) {
    if (depth_ == 1) key_.append(part.data(), part.size());
    return true;
  }
  bool on_key(string_view part, std::size_t, error_code&) {
    if (depth_ != 1) return true;
    key_.append(part.data(), part.size());
    member_ = key_ == "type" ? Member::type : key_ == "locked" ? Member::locked : Member::other;
    key_.clear();
    return true;
  }

  bool on_string_part(string_view part, std::size_t, error_code&) {
    if (depth_ == 1 && member_ == Member::type) text_.append(part.data(), part.size());
    return true;
  }
  bool on_string(string_view part, std::size_t, error_code&) {
    if (depth_ != 1) return true;
    if (member_ == Member::type) {
      text_.append(part.data(), part.size());
      is_lock = text_ == "ROOM_LOCK";
      text_.clear();
      member_ = Member::other;
    }
    return scalar();
  }
  bool on_bool(bool value, error_code&) {
    if (depth_ == 1 && member_ == Member::locked) {
      locked = value;
      member_ = Member::other;
    }
    return scalar();
  }
  bool on_int64(std::int64_t, string_view, error_code&) { return scalar(); }
  bool on_uint64(std::uint64_t, string_view, error_code&) { return scalar(); }
  bool on_double(double, string_view, error_code&) { return scalar(); }
  bool on_null(error_code&) { return scalar(); }

 private:
  enum class Member { other, type, locked };

  // A value of another type under `type` or `locked` clears what they said.
  void clear_member() {
    if (depth_ != 1) return;
    if (member_ == Member::type) is_lock = false;
    if (member_ == Member::locked) locked.reset();
    member_ = Member::other;
  }
  bool scalar() {
    clear_member();
    return true;
  }
  void enter() {
    if (depth_ > 0) clear_member();
    ++depth_;
  }
  void leave() { --depth_; }

  std::size_t depth_ = 0;
  Member member_ = Member::other;
  std::string key_;
  std::string text_;
};

}  // namespace

std::optional<bool> room_lock_value(std::string_view text) {
  if (!may_be_lock(text)) return std::nullopt;
  ShallowText shallow = shallow_json(text);
  if (!shallow.valid) return std::nullopt;
  const std::string_view read = shallow.text ? std::string_view(*shallow.text) : text;
  json::basic_parser<LockHandler> parser(shallow_parse_options());
  json::error_code ec;
  const std::size_t used = parser.write_some(false, read.data(), read.size(), ec);
  const LockHandler& lock = parser.handler();
  // Only the white space of JSON may follow the object.
  if (ec || used != read.size() || !lock.is_lock) return std::nullopt;
  return lock.locked;
}

}  // namespace mirthwick
