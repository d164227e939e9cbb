// The command argument reader on any JSON the page could send.
#include <cstdint>
#include <string_view>

#include <boost/json/parse.hpp>

#include "commands/command_args.hpp"
#include "tunnel/json_describe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  boost::system::error_code ec;
  boost::json::value args = boost::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), ec);
  if (ec) return 0;
  (void)mirthwick::read_text_arg(args, "roomId", "start_host_room");
  (void)mirthwick::describe_json_value(args);
  return 0;
}
