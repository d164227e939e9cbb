// The table of the program's native commands: the one handler of the page's
// named commands that are not plugin commands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "lib/app_handle.hpp"

namespace mirthwick {

struct HostState;

// Answers a call once, from any thread: ok with the answer as JSON text, or
// not ok with the failure message (plain text, not JSON).
using Responder = std::function<void(bool ok, std::string payload)>;

// What the shell hands each call besides its name and arguments.
struct CallContext {
  AppHandle app;
  std::shared_ptr<HostState> state;  // the registered HostState; null if none
};

enum class Dispatch { handled, not_handled };

// Runs the named command (inline, or as a task on app.executor) and answers
// through `respond`; for an unknown name answers nothing and returns not_handled.
Dispatch dispatch_command(std::string_view name, const boost::json::value& args,
                          const CallContext& call, Responder respond);

}  // namespace mirthwick
