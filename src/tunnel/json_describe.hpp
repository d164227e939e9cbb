// How the JSON readers name a value of the wrong type in their messages.
#pragma once

#include <string>

#include <boost/json/value.hpp>

namespace mirthwick {

// "integer `1234`", "floating point `1.5E0`", "string \"x\"", "null",
// "boolean `true`", "sequence" or "map".
std::string describe_json_value(const boost::json::value& value);

}  // namespace mirthwick
