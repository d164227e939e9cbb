// Unicode helpers of the tunnel's texts: white space, character counts and
// UTF-8 validity, decoded with Boost.Locale's UTF traits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirthwick {

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool is_utf8(std::string_view bytes);

// `text` without the characters of Unicode's White_Space property at both
// ends. `text` must be valid UTF-8.
std::string_view trim_unicode_space(std::string_view text);

// A system error number as "<message> (os error N)".
std::string os_error_text(int err);

// The first `count` characters (code points) of valid UTF-8 `text`.
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace mirthwick
