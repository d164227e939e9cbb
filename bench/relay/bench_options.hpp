// The relay bench's command line, read strictly: a value that is not whole,
// not one of the table's rows, not in range or not a list of IPv4 addresses,
// a missing value and an unknown option each refuse the run with one line
// that names the option and the value.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace relay_bench {

// The table's rows: client counts and text sizes.
inline constexpr std::array<int, 3> client_rows = {2, 20, 200};
inline constexpr std::array<std::size_t, 2> size_rows = {1024, 16384};
inline constexpr double most_seconds = 3600;

struct Options {
  std::string harness;
  std::string node_relay;
  double seconds = 2;
  int only_clients = 0;      // --clients N runs that row only
  std::size_t only_size = 0;  // --size BYTES likewise
  std::vector<boost::asio::ip::address> from;
};

struct ReadOptions {
  Options options;
  std::string refusal;  // empty when the command line holds
};

ReadOptions read_options(int argc, const char* const* argv);

}  // namespace relay_bench
