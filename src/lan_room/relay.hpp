// The room relay: every text message of any WebSocket client goes, byte for
// byte, to every client of the room, the sender included.
#pragma once

#include <memory>
#include <string>

#include "lan_room/host_state.hpp"
#include "lan_room/net.hpp"
#include "lan_room/room_channel.hpp"
#include "lan_room/room_lock.hpp"

namespace mirthwick {

// Runs the server handshake (any path, no check of origin or protocol; at
// most 10 s) on the request, of which `head` holds the bytes read already,
// then relays the connection on the room's strand until its read side has
// ended and what was queued for it is written. A request that is no valid
// upgrade, or that cannot be read (a line that ends in a bare LF among them),
// is answered 400 (426 for another protocol version) before the close.
asio::awaitable<void> upgrade_and_relay(tcp::socket socket, std::shared_ptr<RoomChannel> channel,
                                        std::shared_ptr<RoomInfo> room_info, std::string head = {});

// Relays one upgraded connection; `early` holds bytes read after its
// handshake request, `held` what the room sent it during the handshake.
// Must run on the room's strand.
asio::awaitable<void> relay_socket(tcp::socket socket, std::shared_ptr<RoomChannel> channel,
                                   std::shared_ptr<RoomInfo> room_info, std::string early, HeldFrames& held);

}  // namespace mirthwick
