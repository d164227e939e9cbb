// The shell's own events and their way into the pages: a window emits
// "mirthwick://resize" {width, height}, "mirthwick://move" {x, y} (physical
// pixels), "mirthwick://focus" and "mirthwick://blur" to itself; the hub
// hands every event to its listener's page through the bridge.
#pragma once

#include <memory>

#include "shell/event_hub.hpp"
#include "shell/shell_windows.hpp"

namespace mirthwick {

// Delivers on the window's thread, and only to a page of our own origin.
EventHub::Deliver page_delivery(std::shared_ptr<ShellWindows> windows);

// Emits the window's events through `hub` for as long as the window lives.
void connect_shell_events(const ShellWindow& window, std::shared_ptr<EventHub> hub);

}  // namespace mirthwick
