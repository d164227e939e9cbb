// How a call made from the page is answered, whoever runs it: the shell's
// plugins and the program's command table answer through the same Responder.
#pragma once

#include <functional>
#include <string>

namespace mirthwick {

// Answers a call once, from any thread: ok with the answer as JSON text, or
// not ok with the failure message (plain text, not JSON).
using Responder = std::function<void(bool ok, std::string payload)>;

// Whether a command handler took a named call (and will answer it) or does
// not know the name (and answers nothing).
enum class Dispatch { handled, not_handled };

}  // namespace mirthwick
