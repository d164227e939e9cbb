// The method and path of an HTTP request's first line, read the way the LAN
// web server reads them: only the bytes of its head as read, split at white
// space.
#pragma once

#include <string>
#include <string_view>

namespace mirthwick {

struct RequestLine {
  std::string method;  // empty when the line holds no word
  std::string path;    // "/" when the line holds no second word
};

RequestLine parse_request_line(std::string_view bytes);

// Whether the head as read asks for a WebSocket upgrade ("upgrade: websocket"
// anywhere, letter case ignored).
bool asks_for_upgrade(std::string_view head);

}  // namespace mirthwick
