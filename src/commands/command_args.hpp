// Reading a command's arguments with the shell's standard failure texts:
// "invalid args `key` for command `name`: <reader's message>".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "runtime/outcome.hpp"
#include "commands/command_table.hpp"
#include "tunnel/frp_config.hpp"
#include "tunnel/json_describe.hpp"

namespace mirthwick {

// A JSON string under `key`, unchanged (empty accepted); a missing key, null
// or any other type fails.
Outcome<std::string> read_text_arg(const boost::json::value& args, std::string_view key, std::string_view command);

// The FrpConfig under `key`, in its object or its array form.
Outcome<FrpConfig> read_frp_config_arg(const boost::json::value& args, std::string_view key,
                                       std::string_view command);

// The registered HostState of the call.
Outcome<std::shared_ptr<HostState>> read_state_arg(const CommandContext& call, std::string_view command);

}  // namespace mirthwick
