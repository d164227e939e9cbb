/*
 * Turns room records into compact JSON by appending to a string the caller owns. The single-record
 * and the list form both pass through serialize_room_beacon, so a record has the same text alone
 * and inside a list. Text values are escaped on the way; keys are copied as they stand and so must
 * need no escaping.
 */
#include "lan_room/room_beacon.hpp"

#include <array>


namespace mirthwick {

namespace {

// The index ties a key to its field, so reordering these needs the same change in
// serialize_room_beacon.
constexpr std::array<std::string_view, 6> beacon_keys = {"roomId", "hostName", "wsUrl",
                                                         "webUrl", "locked", "playerCount"};

void write_text(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, and they
        // would be escaped here instead of copied.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += hex[(c >> 4) & 0xF];
          out += hex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void write_member(std::string& out, std::string_view key, bool first) {
  if (!first) out += ',';
  out += '"';
  out += key;
  out += "\":";
}

}  // namespace

void serialize_room_beacon(std::string& out, const RoomBeacon& beacon) {
  out += '{';
  write_member(out, beacon_keys[0], true);
  write_text(out, beacon.roomId);
  write_member(out, beacon_keys[1], false);
  write_text(out, beacon.hostName);
  write_member(out, beacon_keys[2], false);
  write_text(out, beacon.wsUrl);
  write_member(out, beacon_keys[3], false);
  write_text(out, beacon.webUrl);
  write_member(out, beacon_keys[4], false);
  out += beacon.locked ? "true" : "false";
  write_member(out, beacon_keys[5], false);
  out += std::to_string(beacon.playerCount);
  out += '}';
}

void serialize_room_beacon_list(std::string& out, const std::vector<RoomBeacon>& beacons) {
  out += '[';
  for (std::size_t i = 0; i < beacons.size(); ++i) {
    if (i > 0) out += ',';
    serialize_room_beacon(out, beacons[i]);
  }
  out += ']';
}

std::string room_beacon_to_json(const RoomBeacon& beacon) {
  std::string out;
  out.reserve(128);
  serialize_room_beacon(out, beacon);
  return out;
}

std::string room_beacon_list_to_json(const std::vector<RoomBeacon>& beacons) {
  std::string out;
  out.reserve(128);
  serialize_room_beacon_list(out, beacons);
  return out;
}

}  // namespace mirthwick
