#include "commands/command_args.hpp"

namespace mirthwick {

namespace {

std::string invalid_args(std::string_view key, std::string_view command, const std::string& message) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + message;
}

}  // namespace

Outcome<std::string> read_text_arg(const boost::json::value& args, std::string_view key, std::string_view command) {
  const boost::json::value* value = nullptr;
  if (const auto* object = args.if_object()) value = object->if_contains(key);
  if (!value) {
    return Outcome<std::string>::failure(invalid_args(
        key, command, "command " + std::string(command) + " missing required key " + std::string(key)));
  }
  if (const auto* text = value->if_string()) return Outcome<std::string>::success(std::string(*text));
  return Outcome<std::string>::failure(
      invalid_args(key, command, "invalid type: " + describe_json_value(*value) + ", expected a string"));
}

Outcome<FrpConfig> read_frp_config_arg(const boost::json::value& args, std::string_view key,
                                       std::string_view command) {
  const boost::json::value* value = nullptr;
  if (const auto* object = args.if_object()) value = object->if_contains(key);
  if (!value) {
    return Outcome<FrpConfig>::failure(invalid_args(
        key, command, "command " + std::string(command) + " missing required key " + std::string(key)));
  }
  auto config = read_frp_config(*value);
  if (!config) return Outcome<FrpConfig>::failure(invalid_args(key, command, config.error()));
  return config;
}

Outcome<std::shared_ptr<HostState>> read_state_arg(const CommandContext& call, std::string_view command) {
  if (!call.state) {
    return Outcome<std::shared_ptr<HostState>>::failure(
        invalid_args("state", command, "state HostState is not registered"));
  }
  return Outcome<std::shared_ptr<HostState>>::success(call.state);
}

}  // namespace mirthwick
