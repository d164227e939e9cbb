// How the resolver turns a request path into table keys.
#pragma once

#include <string>
#include <string_view>

namespace mirthwick::request_path {

// Decodes "%XX" escapes into bytes and reads the result as UTF-8, each
// invalid sequence becoming U+FFFD. A "%" without two hex digits stays.
std::string percent_decode(std::string_view path);

// "/" followed by the path's segments: "/" and "\" separate segments, empty
// and "." segments are dropped, ".." stays a segment of its own.
std::string table_key(std::string_view path);

}  // namespace mirthwick::request_path
