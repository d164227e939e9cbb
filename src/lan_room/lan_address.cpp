#include "lan_room/lan_address.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

#include "text/utf8.hpp"

namespace mirthwick {

namespace {

using boost::asio::ip::address;
using boost::asio::ip::address_v4;

// Mobile-data, tunnel, point-to-point and dummy interfaces are never chosen.
constexpr std::array<std::string_view, 7> excluded_words = {"rmnet", "ccmni", "pdp", "wwan",
                                                            "tun",   "ppp",   "dummy"};
// Linux's bridges and virtual links of containers and virtual machines: no
// phone on the Wi-Fi reaches them.
constexpr std::array<std::string_view, 10> excluded_prefixes = {"docker", "br-",     "virbr",  "veth", "vmnet",
                                                                "vboxnet", "lxcbr", "lxdbr", "podman", "cni"};

bool excluded(const std::string& name) {
  for (auto word : excluded_words) {
    if (name.find(word) != std::string::npos) return true;
  }
  for (auto prefix : excluded_prefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

int score(const std::string& name, const address_v4::bytes_type& o) {
  auto has = [&](std::string_view w) { return name.find(w) != std::string::npos; };
  if (name.starts_with("ap") || has("swlan") || has("softap") || has("tether")) return 100;
  if (o[0] == 192 && o[1] == 168 && (o[2] == 43 || o[2] == 49 || o[2] == 137)) return 100;
  // "wl": wlan0, and Linux's Wi-Fi names such as wlp2s0 and wlo1.
  if (name.starts_with("wl") || has("wifi") || name.starts_with("en")) return 85;
  if (o[0] == 10) return 45;
  if (o[0] == 172) return (o[1] >> 4) == 1 ? 60 : 10;
  if (o[0] == 192) return o[1] == 168 ? 75 : 10;
  return 10;
}

}  // namespace

std::optional<address_v4> best_lan_address(const std::vector<InterfaceAddress>& list) {
  std::optional<address_v4> best;
  int best_score = 0;
  for (const auto& entry : list) {
    if (!entry.address.is_v4() || !entry.up_and_running) continue;
    address_v4 v4 = entry.address.to_v4();
    auto o = v4.to_bytes();
    if (o[0] == 127 || (o[0] == 169 && o[1] == 254) || v4.to_uint() == 0) continue;
    std::string name = lower_for_matching(entry.name);
    if (excluded(name)) continue;
    int s = score(name, o);
    if (!best || s > best_score) {
      best = v4;
      best_score = s;
    }
  }
  return best;
}

address_v4 choose_lan_ipv4_from(const std::optional<std::vector<InterfaceAddress>>& list,
                                const std::optional<address>& default_local) {
  if (list) {
    if (auto best = best_lan_address(*list)) return *best;
  }
  if (default_local && default_local->is_v4() && default_local->to_v4().to_bytes()[0] != 127) {
    return default_local->to_v4();
  }
  return address_v4::loopback();
}

std::optional<std::vector<InterfaceAddress>> list_interface_addresses() {
  ifaddrs* head = nullptr;
  if (getifaddrs(&head) != 0) return std::nullopt;
  std::vector<InterfaceAddress> out;
  for (ifaddrs* it = head; it; it = it->ifa_next) {
    if (!it->ifa_addr || !it->ifa_name) continue;
    const bool up = (it->ifa_flags & (IFF_UP | IFF_RUNNING)) == (IFF_UP | IFF_RUNNING);
    if (it->ifa_addr->sa_family == AF_INET) {
      const auto* sin = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
      out.push_back({it->ifa_name, address_v4(ntohl(sin->sin_addr.s_addr)), up});
    } else if (it->ifa_addr->sa_family == AF_INET6) {
      const auto* sin6 = reinterpret_cast<const sockaddr_in6*>(it->ifa_addr);
      boost::asio::ip::address_v6::bytes_type bytes;
      std::copy(std::begin(sin6->sin6_addr.s6_addr), std::end(sin6->sin6_addr.s6_addr), bytes.begin());
      out.push_back({it->ifa_name, boost::asio::ip::address_v6(bytes, sin6->sin6_scope_id), up});
    }
  }
  freeifaddrs(head);
  return out;
}

std::optional<address> default_local_ipv4() {
  // The kernel's IPv4 routing table: a default route has destination and
  // mask 0.0.0.0 and the "up" flag.
  std::ifstream routes("/proc/net/route");
  if (!routes) return std::nullopt;
  std::string line;
  std::getline(routes, line);  // column titles
  std::string iface;
  while (std::getline(routes, line)) {
    std::istringstream fields(line);
    std::string name, dest, gateway, mask;
    unsigned flags = 0;
    std::string refcnt, use, metric;
    fields >> name >> dest >> gateway >> std::hex >> flags >> std::dec >> refcnt >> use >> metric >> mask;
    if (fields && dest == "00000000" && mask == "00000000" && (flags & 1)) {
      iface = name;
      break;
    }
  }
  if (iface.empty()) return std::nullopt;
  auto list = list_interface_addresses();
  if (!list) return std::nullopt;
  for (const auto& entry : *list) {
    if (entry.name == iface && entry.address.is_v4()) return entry.address;
  }
  return std::nullopt;
}

address_v4 choose_lan_ipv4() {
  auto list = list_interface_addresses();
  if (list) {
    if (auto best = best_lan_address(*list)) return *best;
  }
  return choose_lan_ipv4_from(std::nullopt, default_local_ipv4());
}

}  // namespace mirthwick
