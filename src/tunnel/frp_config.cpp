#include "tunnel/frp_config.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include <boost/json/serialize.hpp>

#include "tunnel/json_describe.hpp"

namespace mirthwick {

namespace {

// The fields in declaration order, which is the array form's order.
enum Field { server_addr, server_port, token, proxy_mode, remote_port, custom_domain };
constexpr std::array<std::string_view, 6> config_keys = {"serverAddr", "serverPort", "token",
                                                         "proxyMode",  "remotePort", "customDomain"};

std::string type_error(const boost::json::value& value, std::string_view expected) {
  return "invalid type: " + describe_json_value(value) + ", expected " + std::string(expected);
}

// One field's value by the rules of its type; false with `error` set.
bool read_field(FrpConfig& config, Field field, const boost::json::value& value, std::string& error) {
  auto text = [&](std::string& out) {
    if (const auto* s = value.if_string()) {
      out.assign(s->data(), s->size());
      return true;
    }
    error = type_error(value, "a string");
    return false;
  };
  auto port = [&](std::uint16_t& out) {
    bool fits = false;
    std::uint64_t n = 0;
    if (const auto* i = value.if_int64()) {
      fits = *i >= 0 && *i <= 65535;
      n = static_cast<std::uint64_t>(*i);
    } else if (const auto* u = value.if_uint64()) {
      fits = *u <= 65535;
      n = *u;
    } else {
      error = type_error(value, "u16");
      return false;
    }
    if (!fits) {
      error = "invalid value: " + describe_json_value(value) + ", expected u16";
      return false;
    }
    out = static_cast<std::uint16_t>(n);
    return true;
  };
  switch (field) {
    case server_addr: return text(config.serverAddr);
    case server_port: return port(config.serverPort);
    case token: return text(config.token);
    case proxy_mode: return text(config.proxyMode);
    case remote_port: {
      if (value.is_null()) return true;
      std::uint16_t p = 0;
      if (!port(p)) return false;
      config.remotePort = p;
      return true;
    }
    case custom_domain: {
      if (value.is_null()) return true;
      std::string d;
      if (!text(d)) return false;
      config.customDomain = std::move(d);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string describe_frp_config() { return "struct FrpConfig"; }

Outcome<FrpConfig> read_frp_config_map(const boost::json::object& object) {
  // Members in the ascending byte order of their keys.
  std::vector<const boost::json::key_value_pair*> members;
  for (const auto& member : object) members.push_back(&member);
  std::stable_sort(members.begin(), members.end(),
                   [](auto* a, auto* b) { return std::string_view(a->key()) < std::string_view(b->key()); });

  FrpConfig config;
  std::array<bool, 6> seen{};
  std::string error;
  for (const auto* member : members) {
    auto it = std::find(config_keys.begin(), config_keys.end(), std::string_view(member->key()));
    if (it == config_keys.end()) continue;
    auto field = static_cast<Field>(it - config_keys.begin());
    if (!read_field(config, field, member->value(), error)) return Outcome<FrpConfig>::failure(error);
    seen[field] = true;
  }
  for (Field field : {server_addr, server_port, token, proxy_mode}) {
    if (!seen[field]) {
      return Outcome<FrpConfig>::failure("missing field `" + std::string(config_keys[field]) + "`");
    }
  }
  return Outcome<FrpConfig>::success(std::move(config));
}

Outcome<FrpConfig> read_frp_config_array(const boost::json::array& array) {
  FrpConfig config;
  std::string error;
  for (std::size_t i = 0; i < config_keys.size(); ++i) {
    if (i >= array.size()) {
      return Outcome<FrpConfig>::failure("invalid length " + std::to_string(array.size()) + ", expected " +
                                         describe_frp_config() + " with 6 elements");
    }
    if (!read_field(config, static_cast<Field>(i), array[i], error)) return Outcome<FrpConfig>::failure(error);
  }
  if (array.size() > config_keys.size()) {
    return Outcome<FrpConfig>::failure("invalid length " + std::to_string(array.size()) +
                                       ", expected fewer elements in array");
  }
  return Outcome<FrpConfig>::success(std::move(config));
}

Outcome<FrpConfig> read_frp_config(const boost::json::value& value) {
  if (const auto* object = value.if_object()) return read_frp_config_map(*object);
  if (const auto* array = value.if_array()) return read_frp_config_array(*array);
  return Outcome<FrpConfig>::failure(type_error(value, describe_frp_config()));
}

std::string serialize_tunnel_info(const TunnelInfo& info) {
  auto text = [](const std::string& s) { return boost::json::serialize(boost::json::string_view(s)); };
  return "{\"publicBaseUrl\":" + text(info.publicBaseUrl) + ",\"publicWsUrl\":" + text(info.publicWsUrl) +
         ",\"inviteUrl\":" + text(info.inviteUrl) + "}";
}

}  // namespace mirthwick
