#include "lan_room/ws_listener.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>

#include "lan_room/relay.hpp"

namespace mirthwick {

asio::awaitable<void> accept_ws_connections(std::shared_ptr<RoomSession> session,
                                            std::shared_ptr<std::atomic<bool>> running,
                                            asio::any_io_executor connections,
                                            std::shared_ptr<RoomChannel> channel,
                                            std::shared_ptr<RoomInfo> room_info) {
  tcp::acceptor& acceptor = session->ws_acceptor();
  while (acceptor.is_open() && running->load()) {
    asio::any_io_executor connection_strand = asio::make_strand(connections);
    auto [ec, socket] = co_await acceptor.async_accept(connection_strand, use_nothrow);
    if (!ec) {
      asio::co_spawn(connection_strand, upgrade_and_relay(std::move(socket), channel, room_info), asio::detached);
    }
  }
  boost::system::error_code ignored;
  acceptor.close(ignored);
}

}  // namespace mirthwick
