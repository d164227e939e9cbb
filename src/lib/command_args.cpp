#include "lib/command_args.hpp"

#include <boost/json/serialize.hpp>

namespace mirthwick {

namespace {

std::string invalid_args(std::string_view key, std::string_view command, const std::string& message) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + message;
}

}  // namespace

std::string describe_json_value(const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::null: return "null";
    case boost::json::kind::bool_: return value.get_bool() ? "boolean `true`" : "boolean `false`";
    case boost::json::kind::int64: return "integer `" + std::to_string(value.get_int64()) + "`";
    case boost::json::kind::uint64: return "integer `" + std::to_string(value.get_uint64()) + "`";
    case boost::json::kind::double_: return "floating point `" + boost::json::serialize(value) + "`";
    case boost::json::kind::string: return "string " + boost::json::serialize(value);
    case boost::json::kind::array: return "sequence";
    case boost::json::kind::object: return "map";
  }
  return "value";
}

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

Outcome<std::shared_ptr<HostState>> read_state_arg(const CallContext& call, std::string_view command) {
  if (!call.state) {
    return Outcome<std::shared_ptr<HostState>>::failure(
        invalid_args("state", command, "state HostState is not registered"));
  }
  return Outcome<std::shared_ptr<HostState>>::success(call.state);
}

}  // namespace mirthwick
