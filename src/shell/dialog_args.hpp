// Reading the dialog plugin's arguments: members of a JSON object that may
// be missing or of another type, which then read as their default.
#pragma once

#include <boost/json/value.hpp>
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

}  // namespace mirthwick
