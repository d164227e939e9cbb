/*
 * Keeps the list of listeners and turns an emit into one JSON message per matching listener. One
 * mutex guards the list, the last id and the deliver function.
 */
#include "shell/event_hub.hpp"

#include <algorithm>

namespace mirthwick {

void EventHub::set_deliver(Deliver deliver) {
  std::lock_guard lock(mutex_);
  deliver_ = std::move(deliver);
}

bool EventHub::valid_name(const std::string& event) {
  if (event.empty()) return false;
  return std::all_of(event.begin(), event.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
  });
}

std::uint32_t EventHub::listen(std::string window, std::string event, std::string target, std::int64_t handler) {
  std::lock_guard lock(mutex_);
  // Ids start at 1, so 0 never names the first listener, and removing a listener does not free its
  // id.
  std::uint32_t id = ++last_;
  listeners_.push_back({id, std::move(window), std::move(event), std::move(target), handler});
  return id;
}

bool EventHub::unlisten(const std::string& window, const std::string& event, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
    // All three must match, so a window cannot remove another window's listener by its id.
    return l.id == id && l.window == window && l.event == event;
  });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

void EventHub::emit(const std::string& event, const std::string& target, const std::string& payload) {
  std::vector<std::pair<std::string, std::string>> out;
  Deliver deliver;
  {
    std::lock_guard lock(mutex_);
    deliver = deliver_;
    for (const Listener& l : listeners_) {
      if (l.event != event) continue;
      // Sent to "main": a listener with target "main" gets it whatever its window, one with target
      // "side" does not, and one without a target gets it only if its own window is "main".
      if (!target.empty() && !l.target.empty() && l.target != target) continue;
      if (!target.empty() && l.target.empty() && l.window != target) continue;
      // The name was checked when it was listened to: it needs no escaping.
      out.emplace_back(l.window, "{\"event\":\"" + event + "\",\"id\":" + std::to_string(l.id) +
                                     ",\"handler\":" + std::to_string(l.handler) + ",\"payload\":" + payload + "}");
    }
  }
  if (!deliver) return;
  // Runs after the lock is released, so a deliver function that calls back into the hub does not
  // deadlock. A listener removed in between can still get this message.
  for (const auto& [window, message] : out) deliver(window, message);
}

}  // namespace mirthwick
