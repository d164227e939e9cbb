/*
 * Passes the page's dialog commands on to the functions that show the dialogs, moving the
 * responder along so that the answer is theirs to give.
 */
#include "shell/dialog_plugin.hpp"

#include <boost/json.hpp>

#include "shell/json_args.hpp"
#include "shell/file_dialogs.hpp"
#include "shell/fs_scope.hpp"
#include "shell/message_dialog.hpp"

namespace mirthwick {

namespace json = boost::json;

void DialogPlugin::handle(std::string_view command, const Invocation& call, const CallContext&, Responder respond) {
  const json::value* given = member(call.args, "options");
  const json::value options = given ? *given : json::value();
  if (command == "message") {
    show_message_dialog(call.args, std::move(respond));
  } else if (command == "open") {
    show_open_dialog(options, std::move(respond));
  } else if (command == "save") {
    // The callback holds its own reference to the scope, so it stays valid after handle returns;
    // with no scope registered it does nothing.
    std::shared_ptr<FsScope> scope = states_ ? states_->get<FsScope>() : nullptr;
    show_save_dialog(options, std::move(respond), [scope](const std::string& path) {
      if (scope) scope->admit_file(path);
    });
  } else {
    respond(false, unsupported_command_text("plugin:dialog|" + std::string(command)));
  }
}

}  // namespace mirthwick
