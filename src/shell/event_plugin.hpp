// The shell's "event" plugin: the page's side of the event hub.
#pragma once

#include <memory>

#include "shell/event_hub.hpp"
#include "shell/plugin.hpp"

namespace mirthwick {

class EventPlugin : public Plugin {
 public:
  EventPlugin() = default;
  explicit EventPlugin(std::shared_ptr<EventHub> hub) : hub_(std::move(hub)) {}  // for tests
  std::string name() const override { return "event"; }
  void setup(PluginSetup& setup) override;
  // listen {event, handler, target?} answers the listener's id;
  // unlisten {event, eventId}; emit {event, payload?};
  // emit_to {target, event, payload?}. `target` is a window's label.
  void handle(std::string_view command, const Invocation& call, const CallContext& context,
              Responder respond) override;

 private:
  std::shared_ptr<EventHub> hub_;
};

// The application's one hub, registered in `states` on first use.
std::shared_ptr<EventHub> shared_event_hub(StateRegistry& states);

}  // namespace mirthwick
