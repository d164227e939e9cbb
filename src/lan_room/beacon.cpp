#include "lan_room/beacon.hpp"

#include <chrono>

namespace mirthwick {

namespace {

constexpr auto beacon_period = std::chrono::milliseconds(800);

bool bind_source(udp::socket& socket, const asio::ip::address_v4& address) {
  boost::system::error_code ec;
  if (socket.is_open()) socket.close(ec);
  socket.open(udp::v4(), ec);
  if (!ec) socket.bind(udp::endpoint(address, 0), ec);
  return !ec;
}

}  // namespace

std::pair<udp::endpoint, udp::endpoint> beacon_targets(const asio::ip::address_v4& lan) {
  auto octets = lan.to_bytes();
  octets[3] = 255;
  return {udp::endpoint(asio::ip::address_v4(octets), BEACON_PORT),
          udp::endpoint(asio::ip::address_v4::broadcast(), BEACON_PORT)};
}

asio::awaitable<void> send_room_beacons(SharedRoomServices room, asio::ip::address_v4 lan) {
  const auto& session = room->session;
  const auto& running = room->running;
  const auto& room_info = room->room_info;
  udp::socket& socket = session->beacon_socket();
  if (session->closed()) co_return;
  if (!bind_source(socket, lan) && !bind_source(socket, asio::ip::address_v4::any())) {
    boost::system::error_code ignored;
    socket.close(ignored);
    co_return;
  }
  boost::system::error_code ignored;
  socket.set_option(asio::socket_base::broadcast(true), ignored);
  const auto [subnet, limited] = beacon_targets(lan);

  while (!session->closed() && running->load()) {
    std::string text;
    bool have_text = false;
    {
      std::lock_guard lock(room_info->mutex);
      if (room_info->record) {
        text.reserve(128);
        serialize_room_beacon(text, *room_info->record);
        have_text = true;
      }
    }
    if (have_text) {
      co_await socket.async_send_to(asio::buffer(text), subnet, use_nothrow);
      if (session->closed()) break;
      co_await socket.async_send_to(asio::buffer(text), limited, use_nothrow);
      if (session->closed()) break;
    }
    asio::steady_timer& pause = session->beacon_pause();
    pause.expires_after(beacon_period);
    co_await pause.async_wait(use_nothrow);
  }
  socket.close(ignored);
}

}  // namespace mirthwick
