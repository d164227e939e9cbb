// The failure text of a call whose handler threw: a handler's exception must
// not unwind onto the runtime's or the window's thread, where it would end
// the program, so the call fails with this text instead.
#pragma once

#include <exception>
#include <new>
#include <string>

namespace mirthwick {

// `what` names the call, e.g. "Command plugin:fs|read_file".
inline std::string thrown_text(const std::string& what, const std::exception& e) {
  const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
  return what + " failed: " + (memory ? "not enough memory" : e.what());
}

}  // namespace mirthwick
