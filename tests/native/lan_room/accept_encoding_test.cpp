/*
 * Runs a table of raw HTTP request heads through accepts_brotli and compares the verdicts. The
 * rows cover the header's grammar (weights, wildcard, letter case, repeated lines) and the framing
 * around it: a header line counts once its line end has arrived and before the blank line. Where
 * the head is malformed or cut short, the expected answer is false, so the response falls back to
 * a form without brotli.
 */
#include "lan_room/accept_encoding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirthwick {
namespace {

// One row: name appears in the failure message, request is the raw text as read from the socket,
// and brotli is the verdict expected.
struct EncodingCase {
  const char* name;
  std::string request;
  bool brotli;
};

// header_lines must bring its own CRLF, because the CRLF appended here is the blank line that ends
// the head. Rows about cut-off or bare-LF requests spell out the whole text instead.
std::string asking(const std::string& header_lines) { return "GET / HTTP/1.1\r\nHost: x\r\n" + header_lines + "\r\n"; }

TEST(AcceptEncoding, BrotliOnlyWhenTheRequestTakesIt) {
  const std::vector<EncodingCase> cases = {
      {"a browser's list", asking("Accept-Encoding: gzip, deflate, br\r\n"), true},
      {"br alone", asking("Accept-Encoding: br\r\n"), true},
      {"no Accept-Encoding", asking(""), false},
      {"empty value", asking("Accept-Encoding:\r\n"), false},
      {"gzip only", asking("Accept-Encoding: gzip, deflate\r\n"), false},
      {"identity only", asking("Accept-Encoding: identity\r\n"), false},
      {"br refused by q=0", asking("Accept-Encoding: gzip, br;q=0\r\n"), false},
      {"q=0.000 refuses", asking("Accept-Encoding: br;q=0.000\r\n"), false},
      {"q=0.001 takes", asking("Accept-Encoding: br;q=0.001\r\n"), true},
      {"q=1.000 takes", asking("Accept-Encoding: br; q=1.000\r\n"), true},
      {"upper-case names", asking("ACCEPT-ENCODING: BR;Q=0.5\r\n"), true},
      {"a malformed weight refuses", asking("Accept-Encoding: br;q=2\r\n"), false},
      {"a weight with four decimals refuses", asking("Accept-Encoding: br;q=0.0001\r\n"), false},
      {"the wildcard takes br", asking("Accept-Encoding: gzip, *\r\n"), true},
      {"the wildcard refused", asking("Accept-Encoding: *;q=0\r\n"), false},
      {"br named beats the wildcard", asking("Accept-Encoding: br;q=0, *\r\n"), false},
      {"br named beats a refused wildcard", asking("Accept-Encoding: *;q=0, br\r\n"), true},
      {"a weight on another coding only", asking("Accept-Encoding: gzip;q=0.5, br\r\n"), true},
      {"a second line counts", asking("Accept-Encoding: gzip\r\nAccept-Encoding: br\r\n"), true},
      {"a name holding br is not br", asking("Accept-Encoding: brotli, xbr\r\n"), false},
      {"another header's br", asking("X-Encoding: br\r\n"), false},
      {"bare line feeds", "GET / HTTP/1.1\nAccept-Encoding: br\n\n", true},
      {"after the blank line it is body", "GET / HTTP/1.1\r\n\r\nAccept-Encoding: br\r\n", false},
      {"a line cut off by the read does not count", "GET / HTTP/1.1\r\nAccept-Encoding: br", false},
      {"cut off before its refusal", "GET / HTTP/1.1\r\nAccept-Encoding: br;q=0", false},
      {"on the request line it is not a header", "GET /Accept-Encoding:br HTTP/1.1\r\n\r\n", false},
  };
  // EXPECT lets the remaining rows run after a mismatch.
  for (const auto& c : cases) EXPECT_EQ(accepts_brotli(c.request), c.brotli) << c.name;
}

}  // namespace
}  // namespace mirthwick
