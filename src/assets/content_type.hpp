// Every content type the program names: the one the resolver reports, the
// LAN web server's fallback by suffix, and the type of its page fallback.
#pragma once

#include <string>
#include <string_view>

namespace mirthwick {

// The resolver's: taken from the requested path's suffix for the well-known
// text kinds, else sniffed from the file's bytes. `path` is the decoded
// request path (not the key of the file that was found).
std::string content_type_for(std::string_view path, std::string_view bytes);

// The LAN web server's, for a found file that came without a type: by the
// end of the (ASCII lower-cased) path, else "application/octet-stream".
std::string content_type_by_ending(std::string_view path);

// The page that the LAN web server sends for a path without a file.
inline constexpr std::string_view html_page_type = "text/html; charset=utf-8";

}  // namespace mirthwick
