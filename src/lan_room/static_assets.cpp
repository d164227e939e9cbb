#include "lan_room/static_assets.hpp"

#include <array>
#include <string>
#include <utility>

namespace mirthwick {

namespace {

std::string type_for_suffix(std::string path) {
  for (char& c : path) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> types = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "application/javascript; charset=utf-8"},
      {".mjs", "application/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".json", "application/json; charset=utf-8"},
  }};
  for (const auto& [suffix, type] : types) {
    if (path.ends_with(suffix)) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace

std::optional<AssetView> serve_static_asset(const AssetResolver& assets, std::string_view path) {
  if (auto q = path.find('?'); q != std::string_view::npos) path = path.substr(0, q);
  while (path.starts_with('/')) path.remove_prefix(1);
  std::string relative = path.empty() ? std::string("index.html") : std::string(path);
  if (relative.find("..") != std::string::npos) return std::nullopt;

  if (auto found = assets.find(relative)) {
    if (found->content_type.empty()) found->content_type = type_for_suffix(relative);
    return found;
  }
  if (relative.find('.') != std::string::npos) return std::nullopt;
  if (auto index = assets.find("index.html")) {
    index->content_type = "text/html; charset=utf-8";
    return index;
  }
  return std::nullopt;
}

}  // namespace mirthwick
