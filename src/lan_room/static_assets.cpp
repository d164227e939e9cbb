#include "lan_room/static_assets.hpp"

#include <string>

#include "assets/content_type.hpp"

namespace mirthwick {

std::optional<AssetView> serve_static_asset(const AssetResolver& assets, std::string_view path) {
  if (auto q = path.find('?'); q != std::string_view::npos) path = path.substr(0, q);
  while (path.starts_with('/')) path.remove_prefix(1);
  std::string relative = path.empty() ? std::string("index.html") : std::string(path);
  if (relative.find("..") != std::string::npos) return std::nullopt;

  if (auto found = assets.find(relative)) {
    if (found->content_type.empty()) found->content_type = content_type_by_ending(relative);
    return found;
  }
  if (relative.find('.') != std::string::npos) return std::nullopt;
  if (auto index = assets.find("index.html")) {
    index->content_type = html_page_type;
    return index;
  }
  return std::nullopt;
}

}  // namespace mirthwick
