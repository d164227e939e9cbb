// A shell plugin: the commands the page reaches as "plugin:<name>|<command>".
#pragma once

#include <string>
#include <string_view>

#include "shell/call_context.hpp"
#include "manifest/app_context.hpp"
#include "shell/invocation.hpp"
#include "shell/state_registry.hpp"

namespace mirthwick {

// What a plugin may use while the application is built: the context and the
// state registry (where it may register state of its own for other plugins).
struct PluginSetup {
  const AppContext& app;
  StateRegistry& states;
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Called once while the application is built, before any window exists.
  // Throwing stops the application from being built.
  virtual void setup(PluginSetup&) {}
  // Called on the window's thread once the permission table let `command`
  // through; answers once through `respond`, from any thread.
  virtual void handle(std::string_view command, const Invocation& call, const CallContext& context,
                      Responder respond) = 0;
};

// The answer for a permitted command of a facility this shell does not have.
std::string unsupported_command_text(std::string_view key);

}  // namespace mirthwick
