// Small text helpers for matching ASCII words in names and request heads.
#pragma once

#include <string>
#include <string_view>
#include <boost/system/error_code.hpp>

namespace mirthwick {

// Lower-cases for matching ASCII words: ASCII letters, and the two non-ASCII
// characters whose lower-case form holds an ASCII letter (KELVIN SIGN -> "k",
// LATIN CAPITAL I WITH DOT ABOVE -> "i" and a combining dot).
std::string lower_for_matching(std::string_view text);

// Replaces each invalid UTF-8 sequence by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Strict UTF-8 validation (no overlongs, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// A system error in the form "<message> (os error N)".
std::string system_error_text(const boost::system::error_code& ec);

}  // namespace mirthwick
