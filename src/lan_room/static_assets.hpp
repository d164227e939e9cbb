// Turns a request path of the LAN web server into an embedded file.
#pragma once

#include <optional>
#include <string_view>

#include "assets/embedded_files.hpp"

namespace mirthwick {

// The file for a request path as received (query included), or none; a path
// holding ".." before its query is never served. The view borrows from
// `assets`.
std::optional<AssetView> serve_static_asset(const AssetResolver& assets, std::string_view path);

}  // namespace mirthwick
