// A strict reader over one JSON text that fills records field by field, with
// the reader's standard failure texts ("invalid type: ...", "missing field
// `x`", "trailing characters", ...) followed by the position of the fault.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace mirthwick {

class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text) : text_(text) {}

  // Skips space, tab, line feed and carriage return.
  void skip_ws();
  bool at_end() const { return pos_ >= text_.size(); }
  // The next byte after white space, or 0 at the end of the text.
  char peek_token();
  void advance() { ++pos_; }

  // Typed values; each returns false with error() set on failure.
  bool read_string(std::string& out);
  bool read_bool(bool& out);
  bool read_u64(std::uint64_t& out, std::string_view expected = "u64");
  // An object member's key and the colon after it.
  bool read_key(std::string& key);
  // Reads and discards any value, objects and arrays to any depth included.
  bool skip_value();

  // Reads a record named `name` (such as "struct RoomBeacon") whose fields
  // are `keys`: a JSON object holding each key once, in any order, beside
  // other keys that are skipped; or an array of the fields in order.
  // `read_field(i)` reads the value of field i at the cursor.
  bool read_record(std::string_view name, std::span<const std::string_view> keys,
                   const std::function<bool(std::size_t)>& read_field);

  // After the top-level value only white space may follow.
  bool expect_end();

  // Fails with "invalid type: <what is here>, expected <expected>".
  bool fail_type_here(std::string_view expected);
  bool fail(std::string message);

  const std::string& error() const { return error_; }

 private:
  bool read_string_raw(std::string& out);
  // A member's key and its colon.
  bool skip_key();
  bool scan_number(std::string_view& token, bool& integral, bool& negative);
  bool expect_literal(std::string_view word);
  std::string position() const;

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace mirthwick
