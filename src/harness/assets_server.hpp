// Serves the embedded files on a loopback port, standing in for the desktop
// window's own scheme: GET and HEAD, one request per connection.
#pragma once

#include <cstdint>

#include "lan_room/net.hpp"
#include "lan_room/services_handle.hpp"

namespace mirthwick {

// Binds 127.0.0.1:port (0 = any free port) and starts accepting; returns the
// bound port, or 0 when it cannot bind.
std::uint16_t start_assets_server(const ServicesHandle& app, std::uint16_t port);

}  // namespace mirthwick
