// The one message of the room protocol that the relay reads: ROOM_LOCK.
#pragma once

#include <optional>
#include <string_view>

namespace mirthwick {

// The `locked` value of a ROOM_LOCK message (a top-level JSON object whose
// `type` is exactly "ROOM_LOCK" and whose `locked` is a boolean), else none.
// Members of any type and nesting depth are allowed beside them; a repeated
// key counts with its last value, as in the page's JSON.parse.
std::optional<bool> room_lock_value(std::string_view text);

}  // namespace mirthwick
