// Whether a request takes a brotli-encoded answer, read from the header lines
// of the bytes that the LAN web server read.
#pragma once

#include <string_view>

namespace mirthwick {

// True when an Accept-Encoding line lists "br", or failing that "*", with a
// weight above 0 (no weight means 1). Only complete header lines (ending in a
// line feed) before the blank line count; no Accept-Encoding line means no.
bool accepts_brotli(std::string_view request);

}  // namespace mirthwick
