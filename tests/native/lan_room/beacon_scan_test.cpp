// The beacon and the scan in one namespace: the room's own datagrams, and a
// scan fed with crafted ones.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "lan_room/beacon.hpp"
#include "lan_room/room_beacon.hpp"
#include "support/room_service.hpp"

namespace mirthwick {
namespace {

// One received datagram. The destination is kept because the payload and source port are the same
// for both broadcast targets and could not tell them apart.
struct Datagram {
  std::string payload;
  std::string destination;
  std::uint16_t source_port = 0;
};

// Listens on UDP 9528 and records each datagram with the address it was sent
// to, until `count` have arrived or `limit` passes.
std::vector<Datagram> capture(std::size_t count, std::chrono::milliseconds limit) {
  // No address reuse is set, so this socket and a running scan cannot hold the port together. Each
  // capture must finish before a scan starts, and the reverse.
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  int on = 1;
  // Asks the kernel to attach the destination address to each datagram; recvmsg reports just the
  // sender otherwise.
  setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(BEACON_PORT);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  std::vector<Datagram> out;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (out.size() < count) {
    // Recomputed on each round, so the limit covers the whole capture and does not start again
    // with each datagram.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // Zero is the time-out and a negative value an error; either way the caller gets what has been
    // gathered so far, possibly fewer than count.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char data[2048];
    char control[256];
    sockaddr_in from{};
    iovec iov{data, sizeof data};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n = recvmsg(fd, &msg, 0);
    if (n < 0) break;
    Datagram d{std::string(data, static_cast<std::size_t>(n)), "", ntohs(from.sin_port)};
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
        auto* info = reinterpret_cast<in_pktinfo*>(CMSG_DATA(c));
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &info->ipi_addr, text, sizeof text);
        d.destination = text;
      }
    }
    out.push_back(std::move(d));
  }
  close(fd);
  return out;
}

// Whether some socket holds UDP port 9528 (so that a scan is listening).
bool beacon_port_bound() {
  std::ifstream udp("/proc/net/udp");
  std::string line;
  while (std::getline(udp, line)) {
    // The kernel prints ports here in hexadecimal: 0x2538 is 9528.
    if (line.find(":2538 ") != std::string::npos && line.find(":2538 ") < 30) return true;
  }
  return false;
}

// Polls for about a second at most (200 times 5 ms) and returns in silence even if the port was
// never bound, so the caller has to check beacon_port_bound itself.
void wait_for_scan() {
  for (int i = 0; i < 200 && !beacon_port_bound(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Sends to a single host address, not a broadcast one, so the socket needs no SO_BROADCAST. An
// empty payload still goes out as a datagram of zero length.
void send_datagram(const std::string& payload) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(BEACON_PORT);
  inet_pton(AF_INET, test::lan_address.c_str(), &to.sin_addr);
  sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(fd);
}

// Builds a well-formed record in which just the id, the host name and the lock vary; the addresses
// are fixed filler that the scan test does not compare.
std::string beacon(const std::string& id, const std::string& host, bool locked) {
  return room_beacon_to_json(RoomBeacon{id, host, "ws://10.9.9.9:9527", "http://10.9.9.9:9526/?ws=ws://10.9.9.9:9527",
                                        locked, 1});
}

TEST(BeaconTargets, SubnetOfTheAddressAndTheLimitedBroadcast) {
  auto t = beacon_targets(boost::asio::ip::make_address_v4("192.168.1.23"));
  EXPECT_EQ(t.first, udp::endpoint(boost::asio::ip::make_address("192.168.1.255"), 9528));
  EXPECT_EQ(t.second, udp::endpoint(boost::asio::ip::make_address("255.255.255.255"), 9528));
  EXPECT_EQ(beacon_targets(boost::asio::ip::make_address_v4("10.0.5.7")).first.address().to_string(), "10.0.5.255");
  EXPECT_EQ(beacon_targets(boost::asio::ip::make_address_v4("127.0.0.1")).first.address().to_string(), "127.0.0.255");
}

TEST(Beacon, SendsTheRecordToBothTargetsEachCycleAndIsFoundByAScan) {
  test::RoomService host;
  // The name holds non-ASCII characters and quotation marks, so the comparisons below also cover
  // the JSON escaping.
  auto record = host.start_room("5678", "阿明 \"x\"");
  const std::string expected = boost::json::serialize(record);

  // The capture may begin between the two sends of a cycle.
  auto datagrams = capture(5, std::chrono::seconds(4));
  ASSERT_EQ(datagrams.size(), 5u);
  // Five datagrams are taken to be sure of two whole cycles. If the first is the second half of a
  // cycle it is dropped and four remain; otherwise resize cuts the fifth. Both ways the list
  // starts with the subnet broadcast.
  if (datagrams[0].destination != "10.231.0.255") datagrams.erase(datagrams.begin());
  datagrams.resize(4);
  for (const auto& d : datagrams) {
    EXPECT_EQ(d.payload, room_beacon_to_json(RoomBeacon{"5678", "阿明 \"x\"", "ws://10.231.0.2:9527",
                                                        "http://10.231.0.2:9526/?ws=ws://10.231.0.2:9527", false, 1}));
    EXPECT_EQ(d.source_port, datagrams[0].source_port) << "one source port";
  }
  EXPECT_EQ(datagrams[0].destination, "10.231.0.255");
  EXPECT_EQ(datagrams[1].destination, "255.255.255.255");
  EXPECT_EQ(datagrams[2].destination, "10.231.0.255");
  EXPECT_EQ(datagrams[3].destination, "255.255.255.255");

  // A scan in the same namespace finds it; locked, it is still announced.
  test::RoomService lobby;
  // The captures above have closed their socket by now, so the scan can bind the port.
  auto scan = lobby.call("scan_lan_rooms");
  ASSERT_TRUE(scan.ok) << scan.payload;
  // Exact text: the room appears once, however many of its beacons the scan heard, and its record
  // equals the one start_room returned.
  EXPECT_EQ(scan.payload, "[" + expected + "]");

  test::WsClient page(9527);
  page.send(R"({"type":"ROOM_LOCK","locked":true})");
  // Waits for a message from the relay before capturing. The capture then opens a new socket,
  // which cannot hold datagrams sent earlier.
  ASSERT_TRUE(page.read());
  auto locked = capture(1, std::chrono::seconds(2));
  ASSERT_EQ(locked.size(), 1u);
  EXPECT_NE(locked[0].payload.find("\"locked\":true"), std::string::npos) << locked[0].payload;

  // Stopped: no datagram follows.
  host.call("stop_host_room");
  EXPECT_TRUE(capture(1, std::chrono::milliseconds(1200)).empty());
}

TEST(Scan, KeepsTheLastUnlockedBeaconOfEachRoomUntilAnOversizedDatagram) {
  test::RoomService lobby;
  // dispatch_command answers through a callback, so the promise carries the result back while this
  // thread goes on to send datagrams.
  std::promise<test::Answer> first;
  dispatch_command("scan_lan_rooms", boost::json::object(), lobby.context(),
                   [&](bool ok, std::string payload) { first.set_value(test::Answer{true, ok, payload}); });
  // Datagrams sent before the scan has bound its port would be lost, so the sending has to wait
  // for it.
  wait_for_scan();
  ASSERT_TRUE(beacon_port_bound());

  // A second scan cannot hold the port while the first runs.
  auto second = lobby.call("scan_lan_rooms");
  EXPECT_FALSE(second.ok);
  // The whole message is compared, including the number: 98 is EADDRINUSE on Linux.
  EXPECT_EQ(second.payload, "绑定扫描端口失败: Address already in use (os error 98)");

  std::string padded = beacon("pad", "p", false);
  // Trailing spaces are still valid JSON, so the padding changes the size and not the record. The
  // result is exactly 1024 bytes, the largest size accepted.
  padded += std::string(1024 - padded.size(), ' ');
  // The order matters. The second 1001 must follow the first to replace it, the locked 1002 must
  // follow the open one, and 1006 must come after the oversized datagram to show that the scan has
  // ended. The 1005 entry is a record written as a JSON array, with its values in the order of
  // RoomBeacon's fields; it is accepted like an object.
  const std::vector<std::string> datagrams = {
      beacon("1001", "first", false),
      beacon("1001", "second", false),  // the later beacon of a room wins
      beacon("1002", "open", false),
      beacon("1002", "now locked", true),  // ignored; keeps the earlier record
      beacon("1003", "only locked", true),
      padded,                                // exactly 1024 bytes: accepted
      "\xff\xfe not utf-8",                  // ignored
      "",                                    // ignored
      beacon("1004", "x", false) + " tail",  // trailing text: ignored
      "[\"1005\",\"array\",\"w\",\"u\",false,1]",
      std::string(1025, ' '),  // too long: ends the scan
      beacon("1006", "too late", false),
  };
  for (const auto& d : datagrams) send_datagram(d);

  // Blocks until the scan's callback has run.
  test::Answer answer = first.get_future().get();
  ASSERT_TRUE(answer.ok) << answer.payload;
  auto rooms = boost::json::parse(answer.payload).as_array();
  // Keyed by room id, so the comparison does not depend on the order in which the scan lists the
  // rooms.
  std::map<std::string, std::string> hosts;
  for (const auto& r : rooms) hosts[std::string(r.at("roomId").as_string())] = r.at("hostName").as_string();
  const std::map<std::string, std::string> expected = {
      {"1001", "second"}, {"1002", "open"}, {"pad", "p"}, {"1005", "array"}};
  EXPECT_EQ(hosts, expected) << answer.payload;
  // Room 1002 was last announced as locked, yet its earlier open record is the one returned.
  for (const auto& r : rooms) EXPECT_FALSE(r.at("locked").as_bool());
}

}  // namespace
}  // namespace mirthwick
