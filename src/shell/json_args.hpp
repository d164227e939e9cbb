// Reading plugin arguments: members of a JSON object that may be missing
// or of another type, which then read as their default.
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirthwick {

inline const boost::json::value* member(const boost::json::value& v, std::string_view key) {
  return v.is_object() ? v.get_object().if_contains(key) : nullptr;
}

inline std::string text_member(const boost::json::value& v, std::string_view key) {
  const boost::json::value* m = member(v, key);
  return m && m->is_string() ? std::string(m->get_string()) : std::string();
}

inline bool flag_member(const boost::json::value& v, std::string_view key) {
  const boost::json::value* m = member(v, key);
  return m && m->is_bool() && m->get_bool();
}

// A whole number however JSON stored it (signed, unsigned or a double
// without a fraction), or nothing.
inline std::optional<std::int64_t> integer_member(const boost::json::value& v, std::string_view key) {
  const boost::json::value* m = member(v, key);
  if (!m || !m->is_number()) return std::nullopt;
  boost::json::error_code ec;
  auto n = m->to_number<std::int64_t>(ec);
  if (ec) return std::nullopt;
  return n;
}

}  // namespace mirthwick
