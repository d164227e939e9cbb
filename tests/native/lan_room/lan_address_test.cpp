#include "lan_room/lan_address.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace mirthwick {
namespace {

using boost::asio::ip::make_address;

// One row: the interfaces in the order the lister would give them, the local address of the
// default route, and the address that must be chosen.
struct Case {
  const char* name;
  // The order is part of the input, since equal scores go to the entry listed first.
  std::vector<InterfaceAddress> list;
  std::optional<std::string> default_local;  // none: the query fails
  std::string expected;
};

// Leaves the up-and-running member at its default, which has to be true for these entries to be
// chosen at all.
InterfaceAddress entry(const char* name, const char* address) { return {name, make_address(address)}; }
// An interface that is not both up and running.
InterfaceAddress down(const char* name, const char* address) { return {name, make_address(address), false}; }

TEST(ChooseLanIpv4, RanksTheListAndFallsBack) {
  const std::vector<Case> cases = {
      {"tun anywhere in the name is never chosen",
       {entry("mytunnel", "192.168.1.5"), entry("Stun0", "192.168.137.1"), entry("eth0", "8.8.4.4")}, {}, "8.8.4.4"},
      {"every excluded word, also with a hotspot name",
       {entry("rmnet_data0", "192.168.43.1"), entry("ccmni1", "192.168.43.2"), entry("pdp0", "10.0.0.1"),
        entry("wwan0", "10.0.0.2"), entry("ppp0", "10.0.0.3"), entry("dummy0", "10.0.0.4"),
        entry("ap_tun", "10.0.0.5"), entry("other", "1.2.3.4")},
       {}, "1.2.3.4"},
      {"a name beginning with ap scores 100 whatever its address",
       {entry("wlan0", "192.168.1.9"), entry("ap0", "8.8.8.8")}, {}, "8.8.8.8"},
      {"ap further on in the name does not count",
       {entry("Wireless Adapter", "172.20.0.1"), entry("x", "192.168.5.5")}, {}, "192.168.5.5"},
      {"swlan, softap and tether score 100",
       {entry("wlan0", "192.168.1.2"), entry("my-swlan", "1.1.1.1")}, {}, "1.1.1.1"},
      {"softap", {entry("eth0", "192.168.1.2"), entry("SoftAP 2", "1.1.1.2")}, {}, "1.1.1.2"},
      {"tether", {entry("eth0", "192.168.1.2"), entry("usb tethering", "1.1.1.3")}, {}, "1.1.1.3"},
      {"upper-case WLAN scores 85 after lower-casing",
       {entry("eth1", "192.168.3.3"), entry("WLAN", "10.1.1.1")}, {}, "10.1.1.1"},
      {"Wi-Fi with a hyphen is scored by its address",
       {entry("Wi-Fi", "10.1.1.1"), entry("x", "192.168.3.3")}, {}, "192.168.3.3"},
      {"wifi anywhere scores 85", {entry("x", "192.168.3.3"), entry("MyWiFi", "10.1.1.2")}, {}, "10.1.1.2"},
      {"a name beginning with en scores 85 even with a public address",
       {entry("x", "192.168.3.3"), entry("enp3s0", "8.8.8.8")}, {}, "8.8.8.8"},
      {"Ethernet does not begin with en",
       {entry("Ethernet", "10.0.0.1"), entry("x", "172.16.0.1")}, {}, "172.16.0.1"},
      {"192.168.137.1 scores 100, above a Wi-Fi name",
       {entry("wlan0", "192.168.1.2"), entry("Local Area Connection* 2", "192.168.137.1")}, {}, "192.168.137.1"},
      {"192.168.43.x and 192.168.49.x score 100",
       {entry("wlan0", "192.168.1.2"), entry("p2p", "192.168.49.1")}, {}, "192.168.49.1"},
      {"192.168 above 172.16-31 above 10",
       {entry("a", "10.0.0.1"), entry("b", "172.16.0.1"), entry("c", "192.168.0.1")}, {}, "192.168.0.1"},
      {"172.16 above 10", {entry("a", "10.0.0.1"), entry("b", "172.31.255.1")}, {}, "172.31.255.1"},
      {"172.15 and 172.32 score 10, below 10.x",
       {entry("a", "172.15.0.1"), entry("b", "172.32.0.1"), entry("c", "10.9.9.9")}, {}, "10.9.9.9"},
      {"equal scores: the first listed wins",
       {entry("wlan0", "192.168.1.2"), entry("wlan1", "192.168.1.3")}, {}, "192.168.1.2"},
      {"169.253 scores 10 while 169.254 is skipped",
       {entry("a", "169.254.0.1"), entry("b", "169.253.0.1")}, {}, "169.253.0.1"},
      {"0.0.0.1 scores 10 while 0.0.0.0 is skipped", {entry("a", "0.0.0.0"), entry("b", "0.0.0.1")}, {},
       "0.0.0.1"},
      {"192.x other than 168 scores 10", {entry("a", "192.0.2.1"), entry("b", "11.0.0.1")}, {}, "192.0.2.1"},
      {"IPv6 and loopback are skipped, then the default address",
       {entry("lo", "127.0.0.1"), entry("wlan0", "fe80::1"), entry("eth0", "169.254.3.3")}, "10.5.5.5",
       "10.5.5.5"},
      {"a default address of 169.254 is returned unchanged", {entry("lo", "127.0.0.1")}, "169.254.7.7",
       "169.254.7.7"},
      {"a default address of 127.x gives 127.0.0.1", {entry("lo", "127.0.0.1")}, "127.5.5.5", "127.0.0.1"},
      {"an IPv6 default address gives 127.0.0.1", {}, "fe80::2", "127.0.0.1"},
      {"no default route gives 127.0.0.1", {entry("lo", "127.0.0.1")}, {}, "127.0.0.1"},
      // Linux's own names.
      {"wlp2s0 on 10.x beats an idle docker0 and virbr0",
       {entry("docker0", "172.17.0.1"), entry("virbr0", "192.168.122.1"), entry("wlp2s0", "10.0.0.23")}, {},
       "10.0.0.23"},
      {"wlo1 on 172.x beats docker0 listed first",
       {entry("docker0", "172.17.0.1"), entry("wlo1", "172.20.10.4")}, {}, "172.20.10.4"},
      {"a name beginning with wl scores 85, above 192.168",
       {entry("eth9", "192.168.1.2"), entry("WLX00C0CA", "10.1.2.3")}, {}, "10.1.2.3"},
      {"container and virtual machine links are passed over, even on a hotspot address",
       {entry("docker0", "192.168.43.1"), entry("br-3f2a1c9e", "192.168.43.2"), entry("virbr0", "192.168.49.1"),
        entry("veth1a2b3c", "192.168.137.1"), entry("vmnet8", "192.168.1.1"), entry("vboxnet0", "192.168.56.1"),
        entry("lxcbr0", "10.0.3.1"), entry("lxdbr0", "10.0.4.1"), entry("podman0", "10.88.0.1"),
        entry("cni0", "10.22.0.1"), entry("Docker1", "192.168.2.1"), entry("other", "1.2.3.4")},
       {}, "1.2.3.4"},
      {"those words count only at the start of the name",
       {entry("x", "10.0.0.1"), entry("mydocker", "172.16.0.9"), entry("ovirbr", "192.168.7.7")}, {}, "192.168.7.7"},
      {"an interface that is down is passed over, even a Wi-Fi",
       {down("wlp2s0", "192.168.1.7"), down("ap0", "192.168.43.1"), entry("eth0", "10.0.0.5")}, {}, "10.0.0.5"},
      {"only interfaces that are down: the default address, as it is",
       {down("wlp2s0", "192.168.1.7"), entry("lo", "127.0.0.1")}, "192.168.1.7", "192.168.1.7"},
  };
  for (const auto& c : cases) {
    // Stays empty when the row names no default address, which stands for a failed query of the
    // default route.
    std::optional<boost::asio::ip::address> fallback;
    if (c.default_local) fallback = make_address(*c.default_local);
    EXPECT_EQ(choose_lan_ipv4_from(c.list, fallback).to_string(), c.expected) << c.name;
  }
}

// A missing list (the lister failed) is a different input from an empty one, but it takes the same
// path: the default address if there is one, then 127.0.0.1.
TEST(ChooseLanIpv4, AFailedListerGoesToTheDefaultAddress) {
  EXPECT_EQ(choose_lan_ipv4_from(std::nullopt, make_address("192.0.2.7")).to_string(), "192.0.2.7");
  EXPECT_EQ(choose_lan_ipv4_from(std::nullopt, std::nullopt).to_string(), "127.0.0.1");
}

// Reads the real interfaces, so it needs a machine whose loopback is up with 127.0.0.1.
TEST(ChooseLanIpv4, TheListerReadsTheInterfaceFlags) {
  auto list = list_interface_addresses();
  // ASSERT, because the loop below dereferences the list.
  ASSERT_TRUE(list.has_value());
  // Starts false, so the test fails both when the loopback is not listed and when it is listed
  // without its flags.
  bool loopback = false;
  for (const auto& e : *list) {
    if (e.address == make_address("127.0.0.1")) loopback = e.up_and_running;
  }
  EXPECT_TRUE(loopback) << "loopback is up and running";
}

// Each list is built so that the name match decides the result against the ranking by address.
TEST(ChooseLanIpv4, NamesAreLowerCasedForMatching) {
  // KELVIN SIGN lower-cases to "k"; the capital dotted I keeps its dot.
  EXPECT_EQ(choose_lan_ipv4_from(std::vector{entry("x", "192.168.1.1"), entry("TETHER", "1.2.3.4")}, {}).to_string(),
            "1.2.3.4");
  EXPECT_EQ(choose_lan_ipv4_from(std::vector{entry("x", "192.168.1.1"), entry("CCMN\xC4\xB0", "192.168.43.1")}, {})
                .to_string(),
            "192.168.1.1");
}

}  // namespace
}  // namespace mirthwick
