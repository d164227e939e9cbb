// The tunnel's two records: FrpConfig, the settings the page sends, read from
// a JSON object or a six-element array; and TunnelInfo, the answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <boost/json/value.hpp>

#include "runtime/outcome.hpp"

namespace mirthwick {

struct FrpConfig {
  std::string serverAddr;
  std::uint16_t serverPort = 0;
  std::string token;
  std::string proxyMode;
  std::optional<std::uint16_t> remotePort;
  std::optional<std::string> customDomain;
};

struct TunnelInfo {
  std::string publicBaseUrl;
  std::string publicWsUrl;
  std::string inviteUrl;
};

// "struct FrpConfig": what the reader expects in its type errors.
std::string describe_frp_config();

// Reads either form; fails with the reader's message ("invalid type: ...",
// "invalid value: ...", "invalid length N, ...", "missing field `x`").
Outcome<FrpConfig> read_frp_config(const boost::json::value& value);
Outcome<FrpConfig> read_frp_config_map(const boost::json::object& object);
Outcome<FrpConfig> read_frp_config_array(const boost::json::array& array);

// Compact JSON, keys in declaration order.
std::string serialize_tunnel_info(const TunnelInfo& info);

}  // namespace mirthwick
