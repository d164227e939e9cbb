// The tunnel settings reader and the frpc file made from what it accepts: on
// any JSON the page could send, the file keeps its 9 or 11 lines, so no
// setting can add a line or a key to it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <boost/json/parse.hpp>

#include "tunnel/frp_config.hpp"
#include "tunnel/tunnel_plan.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  boost::system::error_code ec;
  boost::json::value value = boost::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), ec);
  if (ec) return 0;
  auto config = mirthwick::read_frp_config(value);
  if (!config) return 0;
  auto address = mirthwick::check_server(config.value());
  if (!address) return 0;
  auto plan = mirthwick::plan_tunnel(config.value(), address.value(), 12345, 9526);
  if (!plan) return 0;
  const std::string text = mirthwick::frpc_config_text(plan.value());
  const auto lines = std::count(text.begin(), text.end(), '\n');
  if (lines != 9 && lines != 11) std::abort();
  (void)mirthwick::tunnel_info(plan.value());
  return 0;
}
