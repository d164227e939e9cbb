#include "bench_options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include <boost/asio/ip/address_v4.hpp>

namespace relay_bench {

namespace {

std::string quoted(std::string_view value) { return "\"" + std::string(value) + "\""; }

std::string refusal(std::string_view option, std::string_view value, std::string_view why) {
  return std::string(option) + ": " + quoted(value) + " " + std::string(why);
}

// The whole text as a number of the row type; none with the reason.
template <class Number, std::size_t N>
std::optional<Number> read_row(std::string_view option, std::string_view text, const std::array<Number, N>& rows,
                               std::string& why) {
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || end != text.data() + text.size() || ec == std::errc::invalid_argument) {
    why = refusal(option, text, "is not a positive whole number");
    return std::nullopt;
  }
  const auto row = std::ranges::find_if(rows, [&](Number r) { return ec == std::errc() && n == r; });
  if (row == rows.end()) {
    std::string list;
    for (Number r : rows) list += (list.empty() ? "" : ", ") + std::to_string(r);
    why = refusal(option, text, "is none of the table's rows (" + list + ")");
    return std::nullopt;
  }
  return *row;
}

std::optional<double> read_seconds(std::string_view text, std::string& why) {
  double s = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), s);
  if (text.empty() || end != text.data() + text.size() || ec == std::errc::invalid_argument) {
    why = refusal("--seconds", text, "is not a number");
    return std::nullopt;
  }
  if (ec != std::errc() || !std::isfinite(s) || !(s > 0) || s > most_seconds) {
    why = refusal("--seconds", text, "is not above 0 and at most " + std::to_string(static_cast<int>(most_seconds)));
    return std::nullopt;
  }
  return s;
}

// A comma-separated list of IPv4 addresses, each once.
std::optional<std::vector<boost::asio::ip::address>> read_addresses(std::string_view list, std::string& why) {
  std::vector<boost::asio::ip::address> out;
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t end = std::min(list.find(',', at), list.size());
    const std::string entry(list.substr(at, end - at));
    if (entry.empty()) {
      why = refusal("--from", list, "holds an empty entry");
      return std::nullopt;
    }
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address_v4(entry, ec);
    if (ec) {
      why = entry == list ? refusal("--from", list, "is not an IPv4 address")
                          : refusal("--from", list, "holds " + quoted(entry) + ", which is not an IPv4 address");
      return std::nullopt;
    }
    if (std::ranges::find(out, boost::asio::ip::address(address)) != out.end()) {
      why = refusal("--from", list, "holds " + entry + " twice");
      return std::nullopt;
    }
    out.emplace_back(address);
    at = end + 1;
  }
  return out;
}

}  // namespace

// A later option overrides an earlier one: run.sh puts its --from first.
ReadOptions read_options(int argc, const char* const* argv) {
  ReadOptions read;
  Options& o = read.options;
  if (argc < 3 || std::string_view(argv[1]).starts_with("--") || std::string_view(argv[2]).starts_with("--")) {
    read.refusal = "usage: relay_bench HARNESS NODE_RELAY_SCRIPT [--seconds S] [--clients N] [--size BYTES]"
                   " [--from ADDR,ADDR...]";
    return read;
  }
  o.harness = argv[1];
  o.node_relay = argv[2];
  for (int i = 3; i < argc; i += 2) {
    const std::string_view option = argv[i];
    const bool known = option == "--seconds" || option == "--clients" || option == "--size" || option == "--from";
    std::string& why = read.refusal;
    if (!known) {
      why = quoted(option) + " is not an option (--seconds, --clients, --size, --from)";
    } else if (i + 1 == argc) {
      why = std::string(option) + ": no value follows it";
    } else {
      const std::string_view value = argv[i + 1];
      if (option == "--seconds") {
        if (auto s = read_seconds(value, why)) o.seconds = *s;
      } else if (option == "--clients") {
        if (auto n = read_row(option, value, client_rows, why)) o.only_clients = *n;
      } else if (option == "--size") {
        if (auto n = read_row(option, value, size_rows, why)) o.only_size = *n;
      } else if (auto list = read_addresses(value, why)) {
        o.from = std::move(*list);
      }
    }
    if (!why.empty()) {
      why = "relay_bench: " + why;
      return read;
    }
  }
  return read;
}

}  // namespace relay_bench
