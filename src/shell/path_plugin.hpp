// The shell's "path" plugin: the application's folders and the system's
// known folders by number, and path arithmetic on texts.
#pragma once

#include <optional>
#include <string>

#include "shell/app_dirs.hpp"
#include "shell/plugin.hpp"

namespace mirthwick {

// The numbers the page names base folders by (the script interface's
// `BaseDirectory`): 13 to 17 are the application's configuration, data,
// local data, cache and log folders, the same folders the file scope uses.
enum class BaseDirectory {
  audio = 1, cache, config, data, local_data, document, download, picture, public_share, video, resource, temp,
  app_config, app_data, app_local_data, app_cache, app_log, desktop, executable, font, home, runtime, templates
};

// The folder for `number`, or nothing where this system has none (no
// bundled resources, no executable folder of the user's own).
std::optional<std::string> base_directory(int number, const AppDirs& app);

class PathPlugin : public Plugin {
 public:
  PathPlugin() = default;
  explicit PathPlugin(AppDirs dirs) : dirs_(std::move(dirs)) {}  // for tests
  std::string name() const override { return "path"; }
  void setup(PluginSetup& setup) override { dirs_ = app_dirs_for(setup.app.identifier); }
  // resolve_directory {directory, path?}; basename {path, ext?}; dirname,
  // extname, is_absolute, normalize {path}; join, resolve {paths};
  // resolve_external_bin: none are bundled, so it fails.
  void handle(std::string_view command, const Invocation& call, const CallContext& context,
              Responder respond) override;

 private:
  AppDirs dirs_;
};

}  // namespace mirthwick
