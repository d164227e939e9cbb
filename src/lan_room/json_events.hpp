// What the readers built on Boost.JSON's event parser share: a handler base
// that takes every event and does nothing, and a bound on the parser's
// depth. The parser descends one call per level of nesting; values nested
// deeper than the bound are checked band by band of levels and replaced by a
// placeholder, so that a reader that skips them sees the same text, only
// shallower.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/basic_parser.hpp>

namespace mirthwick {

// Derive a handler from it and hide the events it reads.
struct IgnoredJsonEvents {
  using error_code = boost::json::error_code;
  using string_view = boost::json::string_view;
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);
  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_object_begin(error_code&) { return true; }
  bool on_object_end(std::size_t, error_code&) { return true; }
  bool on_array_begin(error_code&) { return true; }
  bool on_array_end(std::size_t, error_code&) { return true; }
  bool on_key_part(string_view, std::size_t, error_code&) { return true; }
  bool on_key(string_view, std::size_t, error_code&) { return true; }
  bool on_string_part(string_view, std::size_t, error_code&) { return true; }
  bool on_string(string_view, std::size_t, error_code&) { return true; }
  bool on_number_part(string_view, error_code&) { return true; }
  bool on_int64(std::int64_t, string_view, error_code&) { return true; }
  bool on_uint64(std::uint64_t, string_view, error_code&) { return true; }
  bool on_double(double, string_view, error_code&) { return true; }
  bool on_bool(bool, error_code&) { return true; }
  bool on_null(error_code&) { return true; }
  bool on_comment_part(string_view, error_code&) { return true; }
  bool on_comment(string_view, error_code&) { return true; }
};

// How deep the parser may descend on a runtime thread without a worry.
inline constexpr std::size_t parser_depth = 256;

// The parser's options for a text that shallow_json has made shallow.
boost::json::parse_options shallow_parse_options();

struct ShallowText {
  bool valid = true;           // false: the brackets or a deep value are no JSON
  std::optional<std::string> text;  // none: the text nests within `parser_depth` as it is
};

// For a text that nests deeper than `parser_depth`: each value that starts
// at depth parser_depth + 1 is checked to be JSON and becomes "0" in `text`.
ShallowText shallow_json(std::string_view text);

}  // namespace mirthwick
