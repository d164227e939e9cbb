// The record of a hosted LAN room and its one JSON form: the answer of
// start_host_room, the payload of every beacon datagram and each element of
// a scan's answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/outcome.hpp"

namespace mirthwick {

struct RoomBeacon {
  std::string roomId;
  std::string hostName;
  std::string wsUrl;
  std::string webUrl;
  bool locked = false;
  std::uint64_t playerCount = 1;

  bool operator==(const RoomBeacon&) const = default;
};

// Appends the compact JSON text: the six keys in field order, no white space.
void serialize_room_beacon(std::string& out, const RoomBeacon& beacon);
// Appends "[", the records' texts separated by ",", "]".
void serialize_room_beacon_list(std::string& out, const std::vector<RoomBeacon>& beacons);

// The same, each into a new buffer of first capacity 128 bytes.
std::string room_beacon_to_json(const RoomBeacon& beacon);
std::string room_beacon_list_to_json(const std::vector<RoomBeacon>& beacons);

// Reads a record from valid UTF-8 text, in the object form or the six-element
// array form, or fails with the reader's text.
Outcome<RoomBeacon> parse_room_beacon(std::string_view text);

}  // namespace mirthwick
