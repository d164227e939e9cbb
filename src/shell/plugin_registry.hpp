// Plugins by name, one per name: a later registration replaces an earlier one.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/plugin.hpp"

namespace mirthwick {

class PluginRegistry {
 public:
  void add(std::shared_ptr<Plugin> plugin);
  Plugin* find(std::string_view name) const;
  size_t size() const { return plugins_.size(); }
  std::vector<Plugin*> all() const;

 private:
  std::map<std::string, std::shared_ptr<Plugin>, std::less<>> plugins_;
};

}  // namespace mirthwick
