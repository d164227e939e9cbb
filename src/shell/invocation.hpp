// One call of the page through the script bridge, as the shell receives it.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <boost/json/value.hpp>

namespace mirthwick {

struct Invocation {
  std::string command;                        // "start_host_room", "plugin:fs|write_file"
  boost::json::value args;                    // the argument object (null when a body was sent)
  std::optional<std::string> body;            // raw bytes sent as a Uint8Array
  std::map<std::string, std::string> headers; // options.headers, names lower-cased
  std::string window;                         // the label of the window whose page called
};

}  // namespace mirthwick
