// UTF-8 as every reader of outside text sees it: strict validation, lossy
// decoding, Unicode white space, counting characters and lower-casing for
// matching ASCII words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirthwick {

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The bytes read as UTF-8, each maximal invalid subpart becoming U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Whether `c` has Unicode's White_Space property.
bool is_unicode_space(char32_t c);

// `text` without White_Space characters at both ends; `text` must be valid.
std::string_view trim_unicode_space(std::string_view text);

// The first `count` characters (code points) of valid UTF-8 `text`.
std::string_view first_chars(std::string_view text, std::size_t count);

// ASCII letters lower-cased, every other byte unchanged.
std::string ascii_lower(std::string_view text);

// Lower-cases for matching ASCII words: ASCII letters, and the two non-ASCII
// characters whose lower-case form holds an ASCII letter (KELVIN SIGN -> "k",
// LATIN CAPITAL I WITH DOT ABOVE -> "i" and a combining dot).
std::string lower_for_matching(std::string_view text);

}  // namespace mirthwick
