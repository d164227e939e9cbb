#include "tunnel/tunnel_plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace mirthwick {
namespace {

FrpConfig config(std::string addr, std::uint16_t port, std::string token, std::string mode,
                 std::optional<std::uint16_t> remote = std::nullopt,
                 std::optional<std::string> domain = std::nullopt) {
  return FrpConfig{std::move(addr), port, std::move(token), std::move(mode), remote, std::move(domain)};
}

// check_server then plan_tunnel, as the command runs them (proxy number 42).
Outcome<TunnelPlan> plan(const FrpConfig& c) {
  auto address = check_server(c);
  if (!address) return Outcome<TunnelPlan>::failure(address.error());
  return plan_tunnel(c, std::move(address).value(), 42, 9526);
}

std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(TunnelPlan, TcpModeWithoutTokenIsNineLines) {
  auto p = plan(config(" 1.2.3.4 ", 7000, " \t", "tcp", 19526));
  ASSERT_TRUE(p.ok()) << p.error();
  EXPECT_EQ(frpc_config_text(p.value()),
            "serverAddr = \"1.2.3.4\"\n"
            "serverPort = 7000\n"
            "loginFailExit = true\n"
            "[[proxies]]\n"
            "name = \"mirthwick_tcp_42\"\n"
            "type = \"tcp\"\n"
            "localIP = \"127.0.0.1\"\n"
            "localPort = 9526\n"
            "remotePort = 19526\n");
  TunnelInfo info = tunnel_info(p.value());
  EXPECT_EQ(info.publicBaseUrl, "http://1.2.3.4:19526");
  EXPECT_EQ(info.publicWsUrl, "ws://1.2.3.4:19526/ws");
  EXPECT_EQ(info.inviteUrl, "http://1.2.3.4:19526/?ws=ws://1.2.3.4:19526/ws");
}

TEST(TunnelPlan, HttpsDomainModeWithTokenIsElevenLines) {
  auto p = plan(config("frp.example.org", 7000, " tok\"en ", " HTTPS ", 19526, " https://https://room.example.org/// "));
  ASSERT_TRUE(p.ok()) << p.error();
  EXPECT_EQ(frpc_config_text(p.value()),
            "serverAddr = \"frp.example.org\"\n"
            "serverPort = 7000\n"
            "loginFailExit = true\n"
            "auth.method = \"token\"\n"
            "auth.token = \"token\"\n"
            "[[proxies]]\n"
            "name = \"mirthwick_web_42\"\n"
            "type = \"http\"\n"
            "localIP = \"127.0.0.1\"\n"
            "localPort = 9526\n"
            "customDomains = [\"room.example.org\"]\n");
  TunnelInfo info = tunnel_info(p.value());
  EXPECT_EQ(info.publicBaseUrl, "https://room.example.org");
  EXPECT_EQ(info.publicWsUrl, "wss://room.example.org/ws");
  EXPECT_EQ(info.inviteUrl, "https://room.example.org/?ws=wss://room.example.org/ws");
}

TEST(TunnelPlan, ModesDomainsAndMessages) {
  const std::string tcp_message = "TCP 端口模式下请填写分配的远程公网端口（如 19526）";
  const std::string domain_message = "域名模式下请填写穿透绑定域名（如 party.example.com）";
  struct Case {
    const char* name;
    FrpConfig c;
    std::string base_or_error;
  };
  const std::vector<Case> cases = {
      {"blank address", config(" \t\u3000", 7000, "", "tcp", 1), "请填写国内穿透服务器 IP 或域名"},
      {"blank address and port 0", config("", 0, "", "tcp", 1), "请填写国内穿透服务器 IP 或域名"},
      {"port 0", config("a", 0, "", "tcp", 1), "请填写有效的穿透服务器端口（如 7000）"},
      {"tcp without remote port", config("a", 1, "", "tcp"), tcp_message},
      {"tcp with remote port 0", config("a", 1, "", "tcp", 0), tcp_message},
      {"empty mode is tcp", config("a", 1, "", "", 5), "http://a:5"},
      {"misspelt mode is tcp", config("a", 1, "", "htp", 5, "d.org"), "http://a:5"},
      {"http mode", config("a", 1, "", "Http", std::nullopt, "d.org/"), "http://d.org"},
      {"http then https prefix keeps https", config("a", 1, "", "http", std::nullopt, "http://https://d.org"),
       "http://https://d.org"},
      {"prefix in capitals stays", config("a", 1, "", "http", std::nullopt, "HTTPS://d.org"), "http://HTTPS://d.org"},
      {"port and path stay", config("a", 1, "", "http", std::nullopt, "d.org:8080/x?y"), "http://d.org:8080/x?y"},
      {"domain absent", config("a", 1, "", "https"), domain_message},
      {"domain blank", config("a", 1, "", "https", std::nullopt, "  "), domain_message},
      {"domain only prefix and slashes", config("a", 1, "", "https", std::nullopt, "https:////"), domain_message},
  };
  for (const auto& c : cases) {
    auto p = plan(c.c);
    EXPECT_EQ(p.ok() ? tunnel_info(p.value()).publicBaseUrl : p.error(), c.base_or_error) << c.name;
  }
}

TEST(TunnelPlan, QuotesAreRemovedOnlyInTheFile) {
  auto p = plan(config("a\"b", 7000, "", "tcp", 9));
  ASSERT_TRUE(p.ok());
  std::string text = frpc_config_text(p.value());
  EXPECT_EQ(text.substr(0, text.find('\n')), "serverAddr = \"ab\"");
  EXPECT_EQ(tunnel_info(p.value()).publicBaseUrl, "http://a\"b:9");
  EXPECT_EQ(strip_double_quotes("\"a\\\"\n\""), "a\\\n");
}

TEST(TunnelPlan, NoSettingCanEndItsStringOrAddLines) {
  // A backslash would otherwise escape the closing quote; a line feed would
  // start a key of its own.
  auto p = plan(config("h\\", 7000, "x\\\"\nserverPort = 1\r\x01\x7f\t", "http", std::nullopt,
                       "d.org\"]\n[[proxies]]\nname = \"evil"));
  ASSERT_TRUE(p.ok());
  std::string text = frpc_config_text(p.value());
  EXPECT_EQ(lines(text), 11u) << text;
  EXPECT_NE(text.find("serverAddr = \"h\\\\\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("auth.token = \"x\\\\\\nserverPort = 1\\r\\u0001\\u007F\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("customDomains = [\"d.org]\\n[[proxies]]\\nname = evil\"]\n"), std::string::npos) << text;
  EXPECT_EQ(toml_basic_string("中文 ok"), "\"中文 ok\"");
}

TEST(TunnelPlan, ProxyNumberFromTheClock) {
  using namespace std::chrono;
  EXPECT_EQ(proxy_number_at(system_clock::time_point(seconds(1234567890))), 67890u);
  EXPECT_EQ(proxy_number_at(system_clock::time_point(seconds(1700000000) + milliseconds(999))), 0u);
  EXPECT_EQ(proxy_number_at(system_clock::time_point(seconds(-5))), 10001u);
  EXPECT_EQ(proxy_number_at(system_clock::time_point(milliseconds(-1))), 10001u);
}

}  // namespace
}  // namespace mirthwick
