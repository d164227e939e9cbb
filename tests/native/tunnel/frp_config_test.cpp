/*
 * Checks how JSON becomes an FrpConfig and how a TunnelInfo becomes JSON. The reader takes an
 * object with named members or an array of six in fixed order, and the first test holds it to the
 * exact error text for each kind of bad input. The second test compares the records the two forms
 * give, and the last parses the written JSON back.
 */
#include "tunnel/frp_config.hpp"

#include <gtest/gtest.h>

#include <vector>

#include <boost/json/parse.hpp>

namespace mirthwick {
namespace {

// One input with its exact outcome; `name` is printed when the case fails.
struct ReadCase {
  const char* name;
  const char* json;
  std::string error;  // empty: the reading succeeds
};

// The four required members without the closing brace, so that a test can add more members or just
// close it.
constexpr const char* full = R"({"serverAddr":"a","serverPort":7000,"token":"t","proxyMode":"tcp")";

// The cases also fix which error wins when several apply. In an object a wrong type comes before a
// missing key, wrong types are met in key order (proxyMode before serverPort), and missing keys
// are told in field order (serverAddr before serverPort). In an array the elements are read first,
// so [5] fails on its type while ["a"] fails on its length. Ports accept 0 to 65535 and only as
// integers: 7000.0 is refused although its value would fit.
TEST(FrpConfig, ReaderCases) {
  // The shared ending for arrays that are too short; one of seven elements has a wording of its
  // own.
  const std::string length = ", expected struct FrpConfig with 6 elements";
  const std::vector<ReadCase> cases = {
      {"empty object", "{}", "missing field `serverAddr`"},
      {"only serverAddr", R"({"serverAddr":"a"})", "missing field `serverPort`"},
      {"the four required keys", R"({"serverAddr":"a","serverPort":7000,"token":"t","proxyMode":"tcp"})", ""},
      {"optional fields null", R"({"serverAddr":"a","serverPort":7000,"token":"t","proxyMode":"tcp",
         "remotePort":null,"customDomain":null})", ""},
      {"serverPort 65535", R"({"serverAddr":"a","serverPort":65535,"token":"t","proxyMode":"tcp"})", ""},
      {"serverPort 0", R"({"serverAddr":"a","serverPort":0,"token":"t","proxyMode":"tcp"})", ""},
      {"serverPort 65536", R"({"serverAddr":"a","serverPort":65536,"token":"t","proxyMode":"tcp"})",
       "invalid value: integer `65536`, expected u16"},
      {"serverPort -1", R"({"serverAddr":"a","serverPort":-1,"token":"t","proxyMode":"tcp"})",
       "invalid value: integer `-1`, expected u16"},
      {"serverPort beyond 64 bits signed", R"({"serverAddr":"a","serverPort":18446744073709551615,"token":"t",
         "proxyMode":"tcp"})", "invalid value: integer `18446744073709551615`, expected u16"},
      {"serverPort 7000.0", R"({"serverAddr":"a","serverPort":7000.0,"token":"t","proxyMode":"tcp"})",
       "invalid type: floating point `7E3`, expected u16"},
      {"serverPort 7e3", R"({"serverAddr":"a","serverPort":7e3,"token":"t","proxyMode":"tcp"})",
       "invalid type: floating point `7E3`, expected u16"},
      {"serverPort as digits", R"({"serverAddr":"a","serverPort":"7000","token":"t","proxyMode":"tcp"})",
       "invalid type: string \"7000\", expected u16"},
      {"empty texts", R"({"serverAddr":"","serverPort":1,"token":"","proxyMode":""})", ""},
      {"serverAddr in another case", R"({"ServerAddr":"a","serverPort":1,"token":"t","proxyMode":"tcp"})",
       "missing field `serverAddr`"},
      {"extra members", R"({"serverAddr":"a","serverPort":1,"token":"t","proxyMode":"tcp","x":[{}],"y":null})", ""},
      {"bad proxyMode and bad serverPort: proxyMode sorts first",
       R"({"serverAddr":"a","serverPort":"x","token":"t","proxyMode":5})", "invalid type: integer `5`, expected a string"},
      {"bad token, no serverAddr: types before missing keys", R"({"serverPort":1,"token":false,"proxyMode":"tcp"})",
       "invalid type: boolean `false`, expected a string"},
      {"remotePort as text", R"({"serverAddr":"a","serverPort":1,"token":"t","proxyMode":"tcp","remotePort":"1"})",
       "invalid type: string \"1\", expected u16"},
      {"customDomain as number", R"({"serverAddr":"a","serverPort":1,"token":"t","proxyMode":"tcp","customDomain":1})",
       "invalid type: integer `1`, expected a string"},
      {"array of six", R"(["a",7000,"t","tcp",19526,"d"])", ""},
      {"array with nulls", R"(["a",7000,"t","tcp",null,null])", ""},
      {"array with null first", R"([null,7000,"t","tcp",null,null])", "invalid type: null, expected a string"},
      {"array of 0", "[]", "invalid length 0" + length},
      {"array of 1", R"(["a"])", "invalid length 1" + length},
      {"array of 3", R"(["a",1,"t"])", "invalid length 3" + length},
      {"array of 5", R"(["a",1,"t","tcp",null])", "invalid length 5" + length},
      {"short array, wrong first type", "[5]", "invalid type: integer `5`, expected a string"},
      {"array of 7", R"(["a",1,"t","tcp",null,null,0])", "invalid length 7, expected fewer elements in array"},
      {"string", R"("x")", "invalid type: string \"x\", expected struct FrpConfig"},
      {"number", "12", "invalid type: integer `12`, expected struct FrpConfig"},
      {"boolean", "true", "invalid type: boolean `true`, expected struct FrpConfig"},
      {"null", "null", "invalid type: null, expected struct FrpConfig"},
  };
  for (const auto& c : cases) {
    // Boost.JSON keeps 18446744073709551615 as an unsigned 64-bit number and -1 as a signed one,
    // so the range check meets both kinds.
    auto config = read_frp_config(boost::json::parse(c.json));
    if (c.error.empty()) {
      // The streamed error() is evaluated only when the expectation fails, that is, when there is
      // an error to show.
      EXPECT_TRUE(config.ok()) << c.name << ": " << config.error();
    } else {
      // Ends the test here, because error() below has a meaning only after a failed reading.
      ASSERT_FALSE(config.ok()) << c.name;
      EXPECT_EQ(config.error(), c.error) << c.name;
    }
  }
}

// A remotePort of 0 and an empty customDomain are values that were given, and must not be taken
// for members left out.
TEST(FrpConfig, BothFormsGiveTheSameRecordAndOptionalsTellAbsenceFromZero) {
  auto object = read_frp_config(boost::json::parse(std::string(full) + R"(,"remotePort":0,"customDomain":""})"));
  auto array = read_frp_config(boost::json::parse(R"(["a",7000,"t","tcp",0,""])"));
  // Both readings must have succeeded before value() is used on them in the loop.
  ASSERT_TRUE(object.ok() && array.ok());
  for (const auto* c : {&object.value(), &array.value()}) {
    EXPECT_EQ(c->serverAddr, "a");
    EXPECT_EQ(c->serverPort, 7000);
    EXPECT_EQ(c->token, "t");
    EXPECT_EQ(c->proxyMode, "tcp");
    // Compared with a filled optional, so an absent value fails here instead of passing as 0.
    EXPECT_EQ(c->remotePort, std::optional<std::uint16_t>(0));
    EXPECT_EQ(c->customDomain, std::optional<std::string>(""));
  }
  // Only the four required members this time, so both optionals must stay empty.
  auto none = read_frp_config(boost::json::parse(std::string(full) + "}"));
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none.value().remotePort.has_value());
  EXPECT_FALSE(none.value().customDomain.has_value());
}

TEST(TunnelInfo, CompactJsonThatParsesBack) {
  // A quote and a backslash must come out escaped, while the Chinese text stays as plain UTF-8.
  TunnelInfo info{"http://a\"b:1", "ws://c\\d/ws", "房间/?ws=x"};
  std::string json = serialize_tunnel_info(info);
  // Compares the whole text, so the order of the members and the lack of spaces are fixed as well.
  EXPECT_EQ(json, R"({"publicBaseUrl":"http://a\"b:1","publicWsUrl":"ws://c\\d/ws","inviteUrl":"房间/?ws=x"})");
  auto back = boost::json::parse(json).as_object();
  // No member beyond the three checked below.
  EXPECT_EQ(back.size(), 3u);
  EXPECT_EQ(back.at("publicBaseUrl").as_string(), info.publicBaseUrl);
  EXPECT_EQ(back.at("publicWsUrl").as_string(), info.publicWsUrl);
  EXPECT_EQ(back.at("inviteUrl").as_string(), info.inviteUrl);
}

}  // namespace
}  // namespace mirthwick
