#include "lan_room/ws_listener.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "lan_room/accept_loop.hpp"
#include "lan_room/relay.hpp"

namespace mirthwick {

asio::awaitable<void> accept_ws_connections(SharedRoomServices room) {
  const auto& channel = room->channel;
  AcceptOptions options;
  options.open = std::make_shared<PortConnections>();
  // Every connection of the room lives on the room's strand.
  options.socket_executor = [&] { return channel->strand(); };
  options.start = [&](tcp::socket socket, ConnectionSlot slot) {
    asio::co_spawn(channel->strand(),
                   holding(std::move(slot), upgrade_and_relay(std::move(socket), channel, room->room_info)),
                   asio::detached);
  };
  co_await accept_loop(room->session->ws_listener(), room->running, std::move(options));
}

}  // namespace mirthwick
