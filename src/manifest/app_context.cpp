#include <algorithm>

#include "manifest/app_context.hpp"

namespace mirthwick {

bool WindowConfig::on(std::string_view key, bool fallback) const {
  auto it = switches.find(key);
  return it == switches.end() ? fallback : it->second;
}

bool PermissionTable::allows(std::string_view window, std::string_view key) const {
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) return false;
  constexpr std::string_view prefix = "plugin:";
  if (!key.starts_with(prefix)) return false;
  std::string_view rest = key.substr(prefix.size());
  size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return false;
  auto plugin = allowed.find(rest.substr(0, bar));
  return plugin != allowed.end() && plugin->second.contains(rest.substr(bar + 1));
}

size_t PermissionTable::count(std::string_view plugin) const {
  auto it = allowed.find(plugin);
  return it == allowed.end() ? 0 : it->second.size();
}

const WindowConfig* AppContext::window(std::string_view label) const {
  for (const auto& w : windows) {
    if (w.label == label) return &w;
  }
  return nullptr;
}

}  // namespace mirthwick
