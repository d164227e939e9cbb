// What one tunnel start publishes, worked out from the FrpConfig: the
// checks of the settings, frpc's configuration text and the public addresses.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/outcome.hpp"
#include "tunnel/frp_config.hpp"

namespace mirthwick {

struct TunnelPlan {
  std::string address;  // serverAddr without white space at its ends
  std::uint16_t server_port = 0;
  std::string token;  // trimmed; empty means no token authentication
  bool domain_mode = false;
  std::string web_scheme = "http";  // "https" only for the https domain mode
  std::string ws_scheme = "ws";
  std::uint16_t remote_port = 0;  // TCP-port mode
  std::string domain;             // domain mode: the cleaned domain
  unsigned proxy_number = 0;
  std::uint16_t local_port = 0;
};

// The trimmed server address, or the address or port message.
Outcome<std::string> check_server(const FrpConfig& config);

// The seconds of `now` since the Unix epoch modulo 100000; 10001 before it.
unsigned proxy_number_at(std::chrono::system_clock::time_point now);

// The mode and its part of the plan, or the remote-port or domain message.
Outcome<TunnelPlan> plan_tunnel(const FrpConfig& config, std::string address, unsigned proxy_number,
                                std::uint16_t local_port);

// The text with every double quote removed, nothing else changed.
std::string strip_double_quotes(std::string_view text);

// A TOML basic string of `text` after strip_double_quotes: backslashes and
// control characters escaped, so that no setting can end its string or add
// lines to the file.
std::string toml_basic_string(std::string_view text);

// The whole "mirthwick_frpc.toml": 9 lines, or 11 with a token.
std::string frpc_config_text(const TunnelPlan& plan);

TunnelInfo tunnel_info(const TunnelPlan& plan);

}  // namespace mirthwick
