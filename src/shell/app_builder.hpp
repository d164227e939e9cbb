// The shell's application builder: plugins (one per name), shared state (one
// value per type) and the one handler of the page's named commands; `run`
// builds the application from an AppContext and runs the event loop.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "manifest/app_context.hpp"
#include "shell/command_router.hpp"
#include "shell/plugin_registry.hpp"
#include "shell/state_registry.hpp"

namespace mirthwick {

// The shell could not build the application (no display, a bad scope, ...).
class ShellError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Called once per window after it is created and before it is shown; test
// builds use it to drive the page. The program itself sets none.
using WindowHook = std::function<void(GtkWindow*, WebKitWebView*)>;

class AppBuilder {
 public:
  AppBuilder& plugin(std::shared_ptr<Plugin> plugin);

  // One value per type: a second value of a type already managed is ignored.
  template <class T>
  AppBuilder& manage(std::shared_ptr<T> value) {
    states_->manage(std::move(value));
    return *this;
  }

  AppBuilder& invoke_handler(CommandHandler handler);
  AppBuilder& on_window_created(WindowHook hook);

  // Builds the application and runs the event loop on this thread until the
  // last window closes. Throws ShellError when the application cannot be
  // built. Everything it made stays alive until the process ends.
  void run(AppContext context);

  AppBuilder();

 private:
  std::shared_ptr<PluginRegistry> plugins_;
  std::shared_ptr<StateRegistry> states_;
  CommandHandler handler_;
  WindowHook window_hook_;
};

}  // namespace mirthwick
