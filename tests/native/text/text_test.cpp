/*
 * Checks the text helpers on exact bytes: decoding of broken UTF-8, trimming, cutting by
 * characters, the two kinds of lower-casing, and the wording of system errors. Non-ASCII input is
 * mostly written as hex escapes, and a literal is split where the next letter would otherwise be
 * read as another hex digit.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <boost/system/errc.hpp>

#include "text/os_error.hpp"
#include "text/utf8.hpp"

namespace mirthwick {
namespace {

// U+FFFD, the replacement character, in UTF-8.
const std::string fffd = "\xEF\xBF\xBD";

struct LossyCase {
  const char* name;
  std::string bytes;
  std::string text;
};

// A cut-off sequence gives one mark for all its valid bytes: E6 88 before "z" is one. E0 must be
// followed by A0 to BF, so in E0 80 80 the lead stands alone and each 80 is an error of its own,
// three marks in all.
TEST(Utf8, LossyDecodingReplacesEachMaximalInvalidSubpart) {
  const LossyCase cases[] = {
      {"ASCII and Chinese stay", "ab 房间", "ab 房间"},
      {"a lone continuation byte", "a\x80z", "a" + fffd + "z"},
      {"a truncated three-byte sequence is one", "\xE6\x88z", fffd + "z"},
      {"a truncated sequence at the end", "x\xF0\x9F\x98", "x" + fffd},
      {"overlong two-byte form: each byte", "\xC0\xAF", fffd + fffd},
      {"overlong after E0: lead and continuation", "\xE0\x80\x80", fffd + fffd + fffd},
      {"a surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"past U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"bytes that never start a character", "\xFE\xFF", fffd + fffd},
      {"four-byte emoji stays", "\xF0\x9F\x8E\xB2", "\xF0\x9F\x8E\xB2"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_lossy(c.bytes), c.text) << c.name;
    // Input is valid exactly when decoding leaves it unchanged.
    EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text) << c.name;
    EXPECT_TRUE(is_valid_utf8(utf8_lossy(c.bytes))) << c.name;
  }
}

TEST(Utf8, TrimTakesUnicodeWhiteSpaceFromBothEndsOnly) {
  EXPECT_EQ(trim_unicode_space(" \t\r\n frp.example \xE3\x80\x80\xC2\xA0"), "frp.example");
  EXPECT_EQ(trim_unicode_space("\xE2\x80\x83" "a b" "\xE2\x80\xA8"), "a b");
  EXPECT_EQ(trim_unicode_space("\xE2\x80\x8B" "a"), "\xE2\x80\x8B" "a");  // ZERO WIDTH SPACE is not White_Space
  // U+0085, a control character, is White_Space too, so nothing is left.
  EXPECT_EQ(trim_unicode_space(" \xC2\x85 "), "");
  EXPECT_EQ(trim_unicode_space(""), "");
}

TEST(Utf8, FirstCharsCountsCodePoints) {
  EXPECT_EQ(first_chars("房间号码", 2), "房间");
  EXPECT_EQ(first_chars("ab", 5), "ab");
  // Four bytes but one code point, so the cut falls after the emoji and not inside it.
  EXPECT_EQ(first_chars("\xF0\x9F\x8E\xB2x", 1), "\xF0\x9F\x8E\xB2");
  EXPECT_EQ(first_chars("abc", 0), "");
}

TEST(Utf8, LowerForMatchingFoldsOnlyWhatCanMatchAnAsciiWord) {
  EXPECT_EQ(lower_for_matching("Upgrade: WebSocket"), "upgrade: websocket");
  EXPECT_EQ(lower_for_matching("\xE2\x84\xAA" "EEP"), "keep");                    // KELVIN SIGN
  // One character becomes two, "i" and the combining dot U+0307, so the result does not equal
  // plain "wifi" and is a byte longer than the input.
  EXPECT_EQ(lower_for_matching("W\xC4\xB0" "FI"), "wi\xCC\x87" "fi");           // I WITH DOT ABOVE
  EXPECT_EQ(lower_for_matching("ÄÖ房"), "ÄÖ房");
}

TEST(Utf8, AsciiLowerTouchesOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lower("HTTPS Mode-1"), "https mode-1");
  // The KELVIN SIGN, which lower_for_matching turns into "k", stays as it is here.
  EXPECT_EQ(ascii_lower("\xE2\x84\xAA" "Ä"), "\xE2\x84\xAA" "Ä");
}

TEST(OsError, MessageAndNumber) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  // The same wording from an error_code as from a plain errno; 98 is Linux's number for it.
  EXPECT_EQ(os_error_text(boost::system::errc::make_error_code(boost::system::errc::address_in_use)),
            "Address already in use (os error 98)");
}

}  // namespace
}  // namespace mirthwick
