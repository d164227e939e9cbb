// The shell's "window" and "webview" plugins: what GTK and WebKit tell of
// the windows and their webviews. Positions and sizes are in physical
// pixels ({x, y}, {width, height}); a call names its window by `label`,
// else it is about the caller's own window.
#pragma once

#include <memory>

#include "shell/plugin.hpp"
#include "shell/shell_windows.hpp"

namespace mirthwick {

class WindowPlugin : public Plugin {
 public:
  std::string name() const override { return "window"; }
  void setup(PluginSetup& setup) override;
  // activity_name and scene_identifier belong to phones' systems and are
  // refused as unsupported.
  void handle(std::string_view command, const Invocation& call, const CallContext& context,
              Responder respond) override;

 private:
  std::shared_ptr<ShellWindows> windows_;
};

class WebviewPlugin : public Plugin {
 public:
  std::string name() const override { return "webview"; }
  void setup(PluginSetup& setup) override;
  // get_all_webviews, webview_position, webview_size; internal_toggle_devtools
  // fails: the web inspector is off in this program.
  void handle(std::string_view command, const Invocation& call, const CallContext& context,
              Responder respond) override;

 private:
  std::shared_ptr<ShellWindows> windows_;
};

// The application's windows, registered in `states` on first use.
std::shared_ptr<ShellWindows> shared_windows(StateRegistry& states);

}  // namespace mirthwick
