// Where a page call goes: "plugin:" names through the permission table to
// their plugin, every other name to the program's command handler.
#pragma once

#include <functional>
#include <string_view>

#include "shell/call_context.hpp"
#include "manifest/app_context.hpp"
#include "shell/invocation.hpp"
#include "shell/plugin_registry.hpp"

namespace mirthwick {

using CommandHandler =
    std::function<Dispatch(std::string_view, const boost::json::value&, const CallContext&, Responder)>;

class CommandRouter {
 public:
  CommandRouter(const PermissionTable& permissions, const PluginRegistry& plugins, CommandHandler handler);

  // `window` is the label of the window whose page called. Answers once,
  // also when a handler throws.
  void route(const Invocation& call, std::string_view window, const CallContext& context, Responder respond) const;

 private:
  void route_unguarded(const Invocation& call, std::string_view window, const CallContext& context,
                       const Responder& respond) const;
  const PermissionTable& permissions_;
  const PluginRegistry& plugins_;
  CommandHandler handler_;
};

}  // namespace mirthwick
