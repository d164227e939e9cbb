// The table of the program's native commands: the one handler of the page's
// named commands that are not plugin commands.
#pragma once

#include <memory>
#include <string_view>

#include <boost/json/value.hpp>

#include "lan_room/services_handle.hpp"
#include "runtime/responder.hpp"

namespace mirthwick {

struct HostState;

// What each command runs with besides its name and arguments.
struct CommandContext {
  ServicesHandle app;
  std::shared_ptr<HostState> state;  // the program's HostState; null if none
};

// Runs the named command (inline, or as a task on app.executor) and answers
// through `respond`; for an unknown name answers nothing and returns not_handled.
Dispatch dispatch_command(std::string_view name, const boost::json::value& args,
                          const CommandContext& call, Responder respond);

}  // namespace mirthwick
