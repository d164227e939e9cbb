#include "lib/command_table.hpp"

namespace mirthwick {

Dispatch dispatch_command(std::string_view, const boost::json::value&, const CallContext&, Responder) {
  return Dispatch::not_handled;
}

}  // namespace mirthwick
