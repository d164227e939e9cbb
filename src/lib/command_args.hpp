// Reading a command's arguments with the shell's standard failure texts:
// "invalid args `key` for command `name`: <reader's message>".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "lan_room/outcome.hpp"
#include "lib/command_table.hpp"

namespace mirthwick {

// A JSON string under `key`, unchanged (empty accepted); a missing key, null
// or any other type fails.
Outcome<std::string> read_text_arg(const boost::json::value& args, std::string_view key, std::string_view command);

// The registered HostState of the call.
Outcome<std::shared_ptr<HostState>> read_state_arg(const CallContext& call, std::string_view command);

// The reader's description of a JSON value that has the wrong type, such as
// "integer `1234`", "null" or "map".
std::string describe_json_value(const boost::json::value& value);

}  // namespace mirthwick
