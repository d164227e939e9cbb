// A thread of its own with a stack of a chosen size, for work that needs
// more stack than the runtime's threads have (start-up, deep JSON).
#pragma once

#include <cstddef>
#include <functional>

namespace mirthwick {

// Runs `body` on a new thread whose stack holds `stack_bytes` and whose name
// is `name` (at most 15 characters; none when null), and waits for its end.
// `body` must not throw. Returns 0, or the system's error number when the
// thread could not be started (then `body` has not run).
int run_on_thread_with_stack(std::size_t stack_bytes, const char* name, const std::function<void()>& body);

}  // namespace mirthwick
