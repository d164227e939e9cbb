// The content type the resolver reports: taken from the requested path's
// suffix for the well-known text kinds, else sniffed from the file's bytes.
#pragma once

#include <string>
#include <string_view>

namespace mirthwick {

// `path` is the decoded request path (not the key of the file that was found).
std::string content_type_for(std::string_view path, std::string_view bytes);

}  // namespace mirthwick
