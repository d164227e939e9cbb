/*
 * Checks the JSON form of a room record in both directions. The writer is held to exact bytes, and
 * the reader to what it accepts, what it skips and which fault it reports first. The two meet in
 * the round trip, where each written record must read back equal. Very deep nesting is tried as
 * well, because unknown members are skipped but must still be valid JSON.
 */
#include "lan_room/room_beacon.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirthwick {
namespace {

RoomBeacon sample() {
  return RoomBeacon{"1234", "阿明", "ws://192.168.1.20:9527", "http://192.168.1.20:9526/?ws=ws://192.168.1.20:9527",
                    false, 1};
}

// The sizes differ by one because "true" is a letter shorter than "false"; the player count takes
// one digit in both.
TEST(RoomBeaconWriter, EmptyTextsAre81BytesUnlockedAnd80Locked) {
  RoomBeacon empty{"", "", "", "", false, 1};
  std::string unlocked = room_beacon_to_json(empty);
  EXPECT_EQ(unlocked, R"({"roomId":"","hostName":"","wsUrl":"","webUrl":"","locked":false,"playerCount":1})");
  EXPECT_EQ(unlocked.size(), 81u);
  empty.locked = true;
  EXPECT_EQ(room_beacon_to_json(empty).size(), 80u);
}

TEST(RoomBeaconWriter, EscapesOnlyQuoteBackslashAndControls) {
  RoomBeacon b{"a\"b\\c\td\x1f", "阿/\x7f", "\b\f\n\r", "\x01", false, 0};
  EXPECT_EQ(room_beacon_to_json(b),
            "{\"roomId\":\"a\\\"b\\\\c\\td\\u001f\",\"hostName\":\"阿/\x7f\",\"wsUrl\":\"\\b\\f\\n\\r\","
            "\"webUrl\":\"\\u0001\",\"locked\":false,\"playerCount\":0}");
}

TEST(RoomBeaconWriter, ListForms) {
  EXPECT_EQ(room_beacon_list_to_json({}), "[]");
  RoomBeacon a{"1", "", "", "", false, 1};
  RoomBeacon b{"2", "", "", "", true, 1};
  // Built from the single-record writer, so a list element must be byte for byte the same as a
  // record written alone, with no blanks around the comma.
  EXPECT_EQ(room_beacon_list_to_json({a, b}), "[" + room_beacon_to_json(a) + "," + room_beacon_to_json(b) + "]");
}

TEST(RoomBeaconReader, RoundTripsEveryWrittenRecord) {
  // The last record holds the largest 64-bit count, which would lose digits if it passed through a
  // double.
  std::vector<RoomBeacon> records = {
      sample(),
      RoomBeacon{"", "", "", "", true, 0},
      RoomBeacon{"a\"b\\c\td\x1f\x01", "名字 😀", "/", "\x7f", false, 18446744073709551615ull},
  };
  for (const auto& r : records) {
    auto back = parse_room_beacon(room_beacon_to_json(r));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), r);
  }
}

struct Accepted {
  const char* name;
  std::string text;
  RoomBeacon expected;
};

TEST(RoomBeaconReader, NestingFarBeyondTheThreadsStackIsRead) {
  const std::size_t levels = 400000;
  const std::string fields = R"("hostName":"h","wsUrl":"w","webUrl":"u","locked":true,"playerCount":7)";
  // The innermost value is a string holding a bracket. Counting brackets without regard to strings
  // would close one level too early here.
  const std::string deep = std::string(levels, '[') + "\"]\"" + std::string(levels, ']');
  auto read = parse_room_beacon(R"({"roomId":"1","x":)" + deep + "," + fields + "}");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().roomId, "1");

  // Here the deep value stands where a string belongs, so the type fault must be reported, not a
  // fault of depth.
  auto field = parse_room_beacon(R"({"roomId":)" + deep + "," + fields + "}");
  ASSERT_FALSE(field.ok());
  EXPECT_EQ(field.error().rfind("invalid type: sequence, expected a string", 0), 0u) << field.error();
  // The text ends with all 400000 arrays still open.
  EXPECT_FALSE(parse_room_beacon(R"({"roomId":"1","x":)" + std::string(levels, '[')).ok());

  // A fault deep inside a skipped member still refuses the record.
  const std::string faults[] = {"1,,2", "[}", "\"open", "tru", "{1:2}", "01"};
  for (const auto& fault : faults) {
    // The brackets around the fault balance, so a skip that only matched brackets and did not
    // check the values between them would let most of these through.
    const std::string bad = std::string(levels, '[') + fault + std::string(levels, ']');
    EXPECT_FALSE(parse_room_beacon(R"({"roomId":"1","x":)" + bad + "," + fields + "}").ok()) << fault;
  }
}

TEST(RoomBeaconReader, SkipsMembersOfAnyDepth) {
  // An object sits between two runs of arrays, 120001 levels in all, so the reader has to remember
  // which kind of bracket closes next, not just how many are open.
  const std::string deep = std::string(60000, '[') + "{\"a\":" + std::string(60000, '[') + std::string(60000, ']') +
                           "}" + std::string(60000, ']');
  // The deep member comes second, so the remaining fields are found only if reading resumes right
  // after its end.
  auto read = parse_room_beacon(R"({"roomId":"1","x":)" + deep +
                                R"(,"hostName":"h","wsUrl":"w","webUrl":"u","locked":true,"playerCount":7})");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().playerCount, 7u);
  // Nesting left open is refused like any other unfinished value.
  EXPECT_FALSE(parse_room_beacon(R"({"roomId":"1","x":)" + std::string(60000, '[')).ok());
}

TEST(RoomBeaconReader, AcceptsEveryValidForm) {
  // Most cases below spell this same record in different ways.
  const RoomBeacon base{"1", "h", "w", "u", true, 7};
  // Unknown members may repeat, as x does, and RoomId with a capital R is one of them, so its
  // number is no type fault. The array form has no names and takes its values in the order roomId,
  // hostName, wsUrl, webUrl, locked, playerCount.
  const std::vector<Accepted> cases = {
      {"members in another order",
       R"({"playerCount":7,"locked":true,"webUrl":"u","wsUrl":"w","hostName":"h","roomId":"1"})", base},
      {"white space between all tokens",
       " \t\r\n{ \"roomId\" : \"1\" , \"hostName\":\"h\",\"wsUrl\":\"w\",\"webUrl\":\"u\",\"locked\" :true,"
       "\"playerCount\": 7 } \n\r",
       base},
      {"further members of any type are skipped",
       R"({"x":null,"roomId":"1","y":[1,{"z":[true,"s"]}],"hostName":"h","wsUrl":"w","x":{},"webUrl":"u",)"
       R"("locked":true,"playerCount":7,"RoomId":5,"n":-1.5e3})",
       base},
      {"array form", R"(["1","h","w","u",true,7])", base},
      {"escapes resolved", R"({"roomId":"\u0031","hostName":"\u0068","wsUrl":"w","webUrl":"u","locked":true,)"
                           R"("playerCount":7})",
       base},
      {"surrogate pair", R"(["\ud83d\ude00","h","w","u",true,7])",
       RoomBeacon{"😀", "h", "w", "u", true, 7}},
      {"largest count", R"(["1","h","w","u",true,18446744073709551615])",
       RoomBeacon{"1", "h", "w", "u", true, 18446744073709551615ull}},
      {"zero count", R"(["1","h","w","u",true,0])", RoomBeacon{"1", "h", "w", "u", true, 0}},
  };
  for (const auto& c : cases) {
    auto r = parse_room_beacon(c.text);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
    EXPECT_EQ(r.value(), c.expected) << c.name;
  }
}

// Only the start of the message is compared, since a position follows it.
struct Refused {
  const char* name;
  std::string text;
  std::string error_start;  // the record's own text of the fault
};

// A syntax fault is refused in the JSON parser's own words, which nobody sees.
const std::string syntax_fault;

TEST(RoomBeaconReader, RefusesWithTheFirstFault) {
  // Leaves out roomId, so that a case can omit it, repeat it or give it a wrong value while the
  // other five fields stay valid.
  const std::string rest = R"("hostName":"h","wsUrl":"w","webUrl":"u","locked":false,"playerCount":1)";
  // The count must be written as a plain integer: 1.0 and 1e2 are refused although their values
  // are whole. One past the 64-bit maximum and -0 are reported as floating point, whereas -1 is an
  // integer of the right type with a wrong value. A missing field is named in field order: with
  // only roomId and locked present, hostName is reported, not wsUrl.
  const std::vector<Refused> cases = {
      {"empty text", "", syntax_fault},
      {"only white space", " \t\r\n", syntax_fault},
      {"a string", R"("x")", "invalid type: string \"x\", expected struct RoomBeacon"},
      {"a number", "5", "invalid type: integer `5`, expected struct RoomBeacon"},
      {"null", "null", "invalid type: null, expected struct RoomBeacon"},
      {"true", "true", "invalid type: boolean `true`, expected struct RoomBeacon"},
      {"missing roomId", "{" + rest + "}", "missing field `roomId`"},
      {"key differing in case", R"({"RoomId":"1",)" + rest + "}", "missing field `roomId`"},
      {"first absent field in field order", R"({"roomId":"1","locked":false})", "missing field `hostName`"},
      {"duplicate field", R"({"roomId":"1","roomId":"1",)" + rest + "}", "duplicate field `roomId`"},
      {"duplicate later field", R"({"roomId":"1",)" + rest + R"(,"locked":false})", "duplicate field `locked`"},
      {"null text", R"({"roomId":null,)" + rest + "}", "invalid type: null, expected a string"},
      {"number text", R"({"roomId":1234,)" + rest + "}", "invalid type: integer `1234`, expected a string"},
      {"locked as 0", R"(["1","h","w","u",0,1])", "invalid type: integer `0`, expected a boolean"},
      {"locked as string", R"(["1","h","w","u","true",1])", "invalid type: string \"true\", expected a boolean"},
      {"locked as null", R"(["1","h","w","u",null,1])", "invalid type: null, expected a boolean"},
      {"count beyond 64 bits", R"(["1","h","w","u",true,18446744073709551616])",
       "invalid type: floating point `18446744073709551616`, expected u64"},
      {"negative count", R"(["1","h","w","u",true,-1])", "invalid value: integer `-1`, expected u64"},
      {"minus zero", R"(["1","h","w","u",true,-0])", "invalid type: floating point `-0`, expected u64"},
      {"count 1.0", R"(["1","h","w","u",true,1.0])", "invalid type: floating point `1.0`, expected u64"},
      {"count 1.5", R"(["1","h","w","u",true,1.5])", "invalid type: floating point `1.5`, expected u64"},
      {"count 1e2", R"(["1","h","w","u",true,1e2])", "invalid type: floating point `1e2`, expected u64"},
      {"count as string", R"(["1","h","w","u",true,"1"])", "invalid type: string \"1\", expected u64"},
      {"count as null", R"(["1","h","w","u",true,null])", "invalid type: null, expected u64"},
      {"count as boolean", R"(["1","h","w","u",true,true])", "invalid type: boolean `true`, expected u64"},
      {"empty array", "[]", "invalid length 0, expected struct RoomBeacon with 6 elements"},
      {"five values", R"(["1","h","w","u",true])", "invalid length 5, expected struct RoomBeacon with 6 elements"},
      {"seven values", R"(["1","h","w","u",true,1,2])", "trailing characters"},
      {"trailing comma in array", R"(["1","h","w","u",true,1,])", syntax_fault},
      {"trailing comma in object", "{\"roomId\":\"1\"," + rest + ",}", syntax_fault},
      {"second value after the record", "{\"roomId\":\"1\"," + rest + "} {}", "trailing characters"},
      {"form feed after the record", "{\"roomId\":\"1\"," + rest + "}\f", "trailing characters"},
      {"unquoted key", "{roomId:\"1\"}", syntax_fault},
      {"control character in text", "[\"a\x01\",\"h\",\"w\",\"u\",true,1]", syntax_fault},
      {"lone surrogate", R"(["\ud800","h","w","u",true,1])", syntax_fault},
      {"unterminated", R"({"roomId":"1")", syntax_fault},
  };
  for (const auto& c : cases) {
    auto r = parse_room_beacon(c.text);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().rfind(c.error_start, 0), 0u) << c.name << ": " << r.error();
    // The position is required of every refusal, both syntax faults and faults of the record
    // itself.
    EXPECT_NE(r.error().find(" at line "), std::string::npos) << c.name << ": " << r.error();
  }
}

}  // namespace
}  // namespace mirthwick
