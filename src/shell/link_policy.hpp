// Which addresses a link that asks for a new browsing context (target="_blank",
// window.open) may take out of our window, to the user's default browser.
#pragma once

#include <string_view>

namespace mirthwick {

// An http or https address with a host, or a mailto address; nothing with
// white space or control characters, and no other scheme (file, data,
// javascript, our own, ...).
bool opens_in_browser(std::string_view uri);

}  // namespace mirthwick
