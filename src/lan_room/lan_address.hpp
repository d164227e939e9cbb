// The choice of the one IPv4 address under which phones on the local network
// reach this machine's room.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/address_v4.hpp>

namespace mirthwick {

// One address of one interface, under the interface's name.
struct InterfaceAddress {
  std::string name;
  boost::asio::ip::address address;
  bool up_and_running = true;  // IFF_UP and IFF_RUNNING
};

// The best-ranked entry of the list (hotspot names, then Wi-Fi/Ethernet
// names, then the private ranges), or none when no entry qualifies. Of
// entries with equal scores the first listed wins. Interfaces that are down,
// and the bridges and virtual links of containers and virtual machines, are
// passed over.
std::optional<boost::asio::ip::address_v4> best_lan_address(const std::vector<InterfaceAddress>& list);

// The whole choice over the lister's two answers (none = the query failed).
boost::asio::ip::address_v4 choose_lan_ipv4_from(
    const std::optional<std::vector<InterfaceAddress>>& list,
    const std::optional<boost::asio::ip::address>& default_local);

// Every address of every interface (getifaddrs), in the system's order.
std::optional<std::vector<InterfaceAddress>> list_interface_addresses();
// The first IPv4 address of an interface that holds a default route.
std::optional<boost::asio::ip::address> default_local_ipv4();

// Asks the system afresh each time; never fails (last resort 127.0.0.1).
boost::asio::ip::address_v4 choose_lan_ipv4();

}  // namespace mirthwick
