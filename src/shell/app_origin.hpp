// The page's own origin: the shell's scheme with a fixed host, so that the
// page's local storage (keyed by origin) stays the same from run to run.
#pragma once

#include <string_view>

namespace mirthwick {

inline constexpr std::string_view kAssetScheme = "mirthwick";
inline constexpr std::string_view kAppOrigin = "mirthwick://localhost";

// True when `uri` is a page of our own origin.
inline bool is_app_uri(std::string_view uri) {
  return uri.starts_with(kAppOrigin) && uri.size() > kAppOrigin.size() && uri[kAppOrigin.size()] == '/';
}

}  // namespace mirthwick
