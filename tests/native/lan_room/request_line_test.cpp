/*
 * Checks how a request's first bytes are read before any full HTTP parsing: the method and path
 * are cut from the first line, and a separate text search decides whether a WebSocket upgrade is
 * wanted. Both must cope with input that is cut short or is not valid UTF-8.
 */
#include "lan_room/request_line.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace mirthwick {
namespace {

struct LineCase {
  const char* name;
  std::string bytes;
  std::string method;
  std::string path;
};

// A missing path is read as "/", while a missing method stays empty. In the last case the line
// feed ends the line after POST, so its "/" is this default and not the path of the second line.
TEST(RequestLine, MethodAndPathOfTheFirstLine) {
  const std::vector<LineCase> cases = {
      {"plain", "GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n", "GET", "/index.html"},
      {"method alone", "GET\r\n\r\n", "GET", "/"},
      {"empty first line", "\r\nGET / HTTP/1.1\r\n", "", "/"},
      {"tab and runs of blanks", "HEAD\t \t/a?b=1   HTTP/1.1\r\n", "HEAD", "/a?b=1"},
      {"leading white space", "  GET /x\n", "GET", "/x"},
      {"a fragment", "GE", "GE", "/"},
      {"no line feed", "GET /ass", "GET", "/ass"},
      {"no-break space separates", "GET\xC2\xA0/nb HTTP/1.1", "GET", "/nb"},
      {"ideographic space separates", "GET\xE3\x80\x80/cjk", "GET", "/cjk"},
      {"invalid UTF-8 becomes U+FFFD", "GET /a\xFF" "b HTTP/1.1", "GET", "/a\xEF\xBF\xBD" "b"},
      {"only the first line counts", "POST\nGET / HTTP/1.1\r\n", "POST", "/"},
  };
  for (const auto& c : cases) {
    RequestLine line = parse_request_line(c.bytes);
    EXPECT_EQ(line.method, c.method) << c.name;
    EXPECT_EQ(line.path, c.path) << c.name;
  }
}

TEST(RequestLine, UpgradeIsFoundInThePeekedBytesInAnyCase) {
  EXPECT_TRUE(asks_for_upgrade("GET /ws HTTP/1.1\r\nUpgrade: websocket\r\n"));
  EXPECT_TRUE(asks_for_upgrade("GET / HTTP/1.1\r\nUPGRADE: WebSocket\r\n"));
  EXPECT_TRUE(asks_for_upgrade("x upgrade: websocket"));
  EXPECT_TRUE(asks_for_upgrade("Upgrade: websoc\xE2\x84\xAA" "et"));  // KELVIN SIGN lower-cases to k
  // The search wants exactly one space after the colon: none here and two below both fail to
  // match.
  EXPECT_FALSE(asks_for_upgrade("GET / HTTP/1.1\r\nUpgrade:websocket\r\n"));
  EXPECT_FALSE(asks_for_upgrade("GET / HTTP/1.1\r\nUpgrade:  websocket\r\n"));
  EXPECT_FALSE(asks_for_upgrade("GET / HTTP/1.1\r\n"));
}

}  // namespace
}  // namespace mirthwick
