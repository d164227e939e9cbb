/*
 * Answers the page's questions about the application from texts that setup copies out of the
 * application context, so setup has to run before handle. Each command is answered at once, on the
 * calling thread.
 */
#include "shell/app_plugin.hpp"

#include <boost/json.hpp>

namespace mirthwick {

namespace json = boost::json;

void AppPlugin::setup(PluginSetup& setup) {
  product_name_ = setup.app.product_name;
  version_ = setup.app.version.to_string();
  identifier_ = setup.app.identifier;
}

void AppPlugin::handle(std::string_view command, const Invocation& call, const CallContext&, Responder respond) {
  // Answers are JSON text: a name like Tea "Time" must go out in quotes, with its inner quotes
  // escaped.
  auto text = [](const std::string& s) { return json::serialize(json::value(s)); };
  if (command == "name") return respond(true, text(product_name_));
  // The shell is built with the program: it has the program's version.
  if (command == "version" || command == "shell_version") return respond(true, text(version_));
  if (command == "identifier") return respond(true, text(identifier_));
  if (command == "bundle_type") return respond(true, "null");
  if (command == "supports_multiple_windows") return respond(true, "true");
  // Succeeds as soon as `event` is a string; `handler` is not looked at.
  if (command == "register_listener" || command == "remove_listener") {
    const json::object* args = call.args.if_object();
    const json::value* event = args ? args->if_contains("event") : nullptr;
    if (!event || !event->is_string()) return respond(false, std::string(command) + " expects the event's name in `event`");
    return respond(true, "null");
  }
  respond(false, unsupported_command_text("plugin:app|" + std::string(command)));
}

}  // namespace mirthwick
