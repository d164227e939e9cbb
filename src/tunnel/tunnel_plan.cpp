#include "tunnel/tunnel_plan.hpp"

#include "text/utf8.hpp"

namespace mirthwick {

namespace {

std::string clean_domain(std::string_view domain) {
  std::string_view d = trim_unicode_space(domain);
  while (d.starts_with("https://")) d.remove_prefix(8);
  while (d.starts_with("http://")) d.remove_prefix(7);
  while (d.ends_with('/')) d.remove_suffix(1);
  return std::string(d);
}

std::string key_line(std::string_view key, std::string_view value) {
  return std::string(key) + " = " + std::string(value) + "\n";
}

}  // namespace

Outcome<std::string> check_server(const FrpConfig& config) {
  std::string address(trim_unicode_space(config.serverAddr));
  if (address.empty()) return Outcome<std::string>::failure("请填写国内穿透服务器 IP 或域名");
  if (config.serverPort == 0) return Outcome<std::string>::failure("请填写有效的穿透服务器端口（如 7000）");
  return Outcome<std::string>::success(std::move(address));
}

unsigned proxy_number_at(std::chrono::system_clock::time_point now) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  if (now.time_since_epoch().count() < 0) return 10001;
  return static_cast<unsigned>(seconds % 100000);
}

Outcome<TunnelPlan> plan_tunnel(const FrpConfig& config, std::string address, unsigned proxy_number,
                                std::uint16_t local_port) {
  TunnelPlan plan;
  plan.address = std::move(address);
  plan.server_port = config.serverPort;
  plan.token = std::string(trim_unicode_space(config.token));
  plan.proxy_number = proxy_number;
  plan.local_port = local_port;
  // The mode is only compared with "http" and "https", and no other
  // character lower-cases to one of their letters, so ASCII lower-casing
  // decides the mode as Unicode lower-casing would.
  std::string mode = ascii_lower(trim_unicode_space(config.proxyMode));
  plan.domain_mode = mode == "http" || mode == "https";
  if (!plan.domain_mode) {
    if (!config.remotePort || *config.remotePort == 0) {
      return Outcome<TunnelPlan>::failure("TCP 端口模式下请填写分配的远程公网端口（如 19526）");
    }
    plan.remote_port = *config.remotePort;
    return Outcome<TunnelPlan>::success(std::move(plan));
  }
  plan.domain = clean_domain(config.customDomain.value_or(""));
  if (plan.domain.empty()) {
    return Outcome<TunnelPlan>::failure("域名模式下请填写穿透绑定域名（如 party.example.com）");
  }
  if (mode == "https") {
    plan.web_scheme = "https";
    plan.ws_scheme = "wss";
  }
  return Outcome<TunnelPlan>::success(std::move(plan));
}

std::string strip_double_quotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '"') out += c;
  }
  return out;
}

std::string toml_basic_string(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : strip_double_quotes(text)) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\u00";
          out += hex[byte >> 4];
          out += hex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string frpc_config_text(const TunnelPlan& plan) {
  std::string text = key_line("serverAddr", toml_basic_string(plan.address));
  text += key_line("serverPort", std::to_string(plan.server_port));
  text += key_line("loginFailExit", "true");
  if (!plan.token.empty()) {
    text += key_line("auth.method", toml_basic_string("token"));
    text += key_line("auth.token", toml_basic_string(plan.token));
  }
  text += "[[proxies]]\n";
  std::string name = (plan.domain_mode ? "mirthwick_web_" : "mirthwick_tcp_") + std::to_string(plan.proxy_number);
  text += key_line("name", toml_basic_string(name));
  text += key_line("type", toml_basic_string(plan.domain_mode ? "http" : "tcp"));
  text += key_line("localIP", toml_basic_string("127.0.0.1"));
  text += key_line("localPort", std::to_string(plan.local_port));
  if (plan.domain_mode) {
    text += key_line("customDomains", "[" + toml_basic_string(plan.domain) + "]");
  } else {
    text += key_line("remotePort", std::to_string(plan.remote_port));
  }
  return text;
}

TunnelInfo tunnel_info(const TunnelPlan& plan) {
  TunnelInfo info;
  std::string host = plan.domain_mode ? plan.domain : plan.address + ":" + std::to_string(plan.remote_port);
  info.publicBaseUrl = plan.web_scheme + "://" + host;
  info.publicWsUrl = plan.ws_scheme + "://" + host + "/ws";
  info.inviteUrl = info.publicBaseUrl + "/?ws=" + info.publicWsUrl;
  return info;
}

}  // namespace mirthwick
