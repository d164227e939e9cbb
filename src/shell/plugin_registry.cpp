/*
 * Keeps plugins sorted by name and shares their ownership; the plain pointers it hands out do not
 * keep a plugin alive.
 */
#include "shell/plugin_registry.hpp"

namespace mirthwick {

std::string unsupported_command_text(std::string_view key) {
  return "Command " + std::string(key) + " is not supported by the Mirthwick desktop shell";
}

void PluginRegistry::add(std::shared_ptr<Plugin> plugin) {
  // The name is read before the next line moves `plugin` away.
  std::string name = plugin->name();
  plugins_.insert_or_assign(std::move(name), std::move(plugin));
}

Plugin* PluginRegistry::find(std::string_view name) const {
  auto it = plugins_.find(name);
  return it == plugins_.end() ? nullptr : it->second.get();
}

std::vector<Plugin*> PluginRegistry::all() const {
  std::vector<Plugin*> out;
  for (const auto& [name, plugin] : plugins_) out.push_back(plugin.get());
  return out;
}

}  // namespace mirthwick
