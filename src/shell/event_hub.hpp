// Events between the shell and its pages: a page listens by name (for every
// window, or for one target window); the page or the shell emits to all or
// to one target; each listener gets the event through its window's page.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace mirthwick {

class EventHub {
 public:
  // Hands `message` (JSON text: {"event","id","payload","handler"}) to the
  // page of window `window`; set once by the shell.
  using Deliver = std::function<void(const std::string& window, const std::string& message)>;

  void set_deliver(Deliver deliver);

  // Answers the listener's id. `target` empty: events sent to any window.
  std::uint32_t listen(std::string window, std::string event, std::string target, std::int64_t handler);
  // False when no such listener of `window` was registered.
  bool unlisten(const std::string& window, const std::string& event, std::uint32_t id);
  // `target` empty: to every listener of `event`; else to the listeners of
  // that window and the ones that listen for any target. `payload` is JSON.
  void emit(const std::string& event, const std::string& target, const std::string& payload);

  // Event names are the page's texts: letters, digits, "-", "/", ":" and "_".
  static bool valid_name(const std::string& event);

 private:
  struct Listener {
    std::uint32_t id;
    std::string window;
    std::string event;
    std::string target;
    std::int64_t handler;
  };
  std::mutex mutex_;
  Deliver deliver_;
  std::uint32_t last_ = 0;
  std::vector<Listener> listeners_;
};

}  // namespace mirthwick
