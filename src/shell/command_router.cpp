#include "shell/command_router.hpp"

#include <exception>

#include "shell/thrown_text.hpp"

namespace mirthwick {

CommandRouter::CommandRouter(const PermissionTable& permissions, const PluginRegistry& plugins,
                             CommandHandler handler)
    : permissions_(permissions), plugins_(plugins), handler_(std::move(handler)) {}

// A handler that throws on the window's thread would unwind through GTK's
// frames and end the program: the call fails instead. `respond` is handed on
// as a copy, so it can still answer; a second answer is dropped by the
// responder.
void CommandRouter::route(const Invocation& call, std::string_view window, const CallContext& context,
                          Responder respond) const {
  try {
    route_unguarded(call, window, context, respond);
  } catch (const std::exception& e) {
    respond(false, thrown_text("Command " + call.command, e));
  }
}

void CommandRouter::route_unguarded(const Invocation& call, std::string_view window, const CallContext& context,
                                    const Responder& respond) const {
  std::string_view name = call.command;
  constexpr std::string_view plugin_prefix = "plugin:";
  if (name.starts_with(plugin_prefix)) {
    if (!permissions_.allows(window, name)) {
      respond(false, "Command " + std::string(name) + " not allowed by ACL");
      return;
    }
    std::string_view rest = name.substr(plugin_prefix.size());
    size_t bar = rest.find('|');  // present: the table only holds "plugin:x|y" keys
    Plugin* plugin = plugins_.find(rest.substr(0, bar));
    if (!plugin) {
      respond(false, unsupported_command_text(name));
      return;
    }
    plugin->handle(rest.substr(bar + 1), call, context, respond);
    return;
  }
  if (handler_ && handler_(name, call.args, context, respond) == Dispatch::handled) return;
  respond(false, "Command " + std::string(name) + " not found");
}

}  // namespace mirthwick
