/*
 * Checks the page's arguments and passes them to the hub, which setup takes from the shared state.
 * Listeners are added and removed under the calling window's label, not one named in the
 * arguments.
 */
#include "shell/event_plugin.hpp"

#include <boost/json.hpp>

#include "shell/json_args.hpp"

namespace mirthwick {

namespace json = boost::json;

std::shared_ptr<EventHub> shared_event_hub(StateRegistry& states) {
  // A hub already managed wins and this new one is dropped, so whichever caller comes first, all
  // share the same one.
  states.manage(std::make_shared<EventHub>());
  return states.get<EventHub>();
}

void EventPlugin::setup(PluginSetup& setup) { hub_ = shared_event_hub(setup.states); }

void EventPlugin::handle(std::string_view command, const Invocation& call, const CallContext&, Responder respond) {
  const json::object* args = call.args.if_object();
  auto member = [&](std::string_view key) { return args ? args->if_contains(key) : nullptr; };
  const json::value* event = member("event");
  // Checked before the command is chosen, since the hub puts the name into its JSON unescaped.
  if (!event || !event->is_string() || !EventHub::valid_name(std::string(event->get_string()))) {
    respond(false, std::string(command) +
                       " expects the event's name in `event` (letters, digits and - / : _ only)");
    return;
  }
  std::string name(event->get_string());
  // Missing or null reads as the empty text, a string as itself, and another type, such as 5, as
  // nullopt, which the callers refuse.
  auto label = [&](std::string_view key) -> std::optional<std::string> {
    const json::value* t = member(key);
    if (!t || t->is_null()) return std::string();
    if (!t->is_string()) return std::nullopt;
    return std::string(t->get_string());
  };

  if (command == "listen") {
    auto handler = integer_member(call.args, "handler");
    auto target = label("target");
    if (!handler || !target) {
      respond(false, "listen expects a number in `handler` and a window's label or nothing in `target`");
      return;
    }
    respond(true, std::to_string(hub_->listen(call.window, name, *target, *handler)));
  } else if (command == "unlisten") {
    auto id = integer_member(call.args, "eventId");
    // Tested before the cast to 32 bits, where 4294967297 would become 1 and name another
    // listener.
    if (!id || *id <= 0 || *id > UINT32_MAX) {
      respond(false, "unlisten expects the listener's id in `eventId`");
      return;
    }
    // The result is dropped: removing a listener twice also answers null.
    hub_->unlisten(call.window, name, static_cast<std::uint32_t>(*id));
    respond(true, "null");
  } else if (command == "emit" || command == "emit_to") {
    // A plain emit ignores `target` and reaches all listeners of the event. emit_to refuses an
    // empty label because the hub would take it as everyone.
    auto target = command == "emit_to" ? label("target") : std::optional<std::string>(std::string());
    if (!target || (command == "emit_to" && target->empty())) {
      respond(false, "emit_to expects a window's label in `target`");
      return;
    }
    const json::value* payload = member("payload");
    // Serialized here because the hub inserts the payload as finished JSON; a missing one becomes
    // null.
    hub_->emit(name, *target, payload ? json::serialize(*payload) : "null");
    respond(true, "null");
  } else {
    respond(false, unsupported_command_text("plugin:event|" + std::string(command)));
  }
}

}  // namespace mirthwick
