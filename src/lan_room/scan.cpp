#include "lan_room/scan.hpp"

#include <array>
#include <chrono>
#include <unordered_map>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>

#include "text/os_error.hpp"
#include "text/utf8.hpp"

namespace mirthwick {

using namespace asio::experimental::awaitable_operators;

namespace {

constexpr auto scan_window = std::chrono::milliseconds(1800);
constexpr std::size_t max_datagram = 1024;

}  // namespace

asio::awaitable<Outcome<std::vector<RoomBeacon>>> scan_lan_rooms() {
  using Result = Outcome<std::vector<RoomBeacon>>;
  auto executor = co_await asio::this_coro::executor;
  udp::socket socket(executor);
  boost::system::error_code ec;
  socket.open(udp::v4(), ec);
  if (!ec) socket.bind(udp::endpoint(asio::ip::address_v4::any(), BEACON_PORT), ec);
  if (ec) co_return Result::failure("绑定扫描端口失败: " + os_error_text(ec));

  const auto deadline = std::chrono::steady_clock::now() + scan_window;
  std::unordered_map<std::string, RoomBeacon> rooms;
  // One byte more than a beacon may have, so that a longer datagram shows.
  std::array<char, max_datagram + 1> buffer{};
  asio::steady_timer timer(executor);
  udp::endpoint sender;

  while (std::chrono::steady_clock::now() < deadline) {
    timer.expires_at(deadline);
    auto result = co_await (socket.async_receive_from(asio::buffer(buffer), sender, use_nothrow) ||
                            timer.async_wait(use_nothrow));
    if (result.index() == 1) break;  // the window has closed
    auto [receive_error, n] = std::get<0>(result);
    if (receive_error || n > max_datagram) break;  // a failed receive ends the scan
    std::string_view bytes(buffer.data(), n);
    if (!is_valid_utf8(bytes)) continue;
    auto beacon = parse_room_beacon(bytes);
    if (!beacon || beacon.value().locked) continue;
    rooms.insert_or_assign(beacon.value().roomId, std::move(beacon).value());
  }

  std::vector<RoomBeacon> list;
  list.reserve(rooms.size());
  for (auto& [id, beacon] : rooms) list.push_back(std::move(beacon));
  socket.close(ec);
  co_return Result::success(std::move(list));
}

}  // namespace mirthwick
