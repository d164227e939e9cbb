#include "lan_room/web_server.hpp"

#include <array>
#include <chrono>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>

#include "lan_room/relay.hpp"
#include "lan_room/request_line.hpp"
#include "lan_room/static_assets.hpp"

namespace mirthwick {

using namespace asio::experimental::awaitable_operators;

namespace {

constexpr std::size_t buffer_size = 4096;
constexpr auto request_limit = std::chrono::seconds(3);

// Waits for the socket op or the time limit, whichever comes first; none on
// time-out, else the op's error and byte count.
template <class Op>
asio::awaitable<std::optional<std::tuple<boost::system::error_code, std::size_t>>> within_limit(Op op) {
  asio::steady_timer timer(co_await asio::this_coro::executor, request_limit);
  auto result = co_await (std::move(op) || timer.async_wait(use_nothrow));
  if (result.index() == 1) co_return std::nullopt;
  co_return std::get<0>(result);
}

}  // namespace

std::string ok_head(const std::string& content_type, std::size_t length) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + content_type + "\r\nContent-Length: " + std::to_string(length) +
         "\r\nCache-Control: no-cache\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n";
}


asio::awaitable<void> accept_web_connections(std::shared_ptr<RoomSession> session,
                                             std::shared_ptr<std::atomic<bool>> running, ServicesHandle app,
                                             std::shared_ptr<RoomChannel> channel,
                                             std::shared_ptr<RoomInfo> room_info) {
  tcp::acceptor& acceptor = session->web_acceptor();
  while (acceptor.is_open() && running->load()) {
    asio::any_io_executor connection_strand = asio::make_strand(app.executor);
    auto [ec, socket] = co_await acceptor.async_accept(connection_strand, use_nothrow);
    if (!ec) {
      asio::co_spawn(connection_strand, handle_web_connection(std::move(socket), app, channel, room_info),
                     asio::detached);
    }
  }
  boost::system::error_code ignored;
  acceptor.close(ignored);
}

asio::awaitable<void> handle_web_connection(tcp::socket socket, ServicesHandle app,
                                            std::shared_ptr<RoomChannel> channel,
                                            std::shared_ptr<RoomInfo> room_info) {
  std::array<char, buffer_size> buffer{};
  auto peeked = co_await within_limit(
      socket.async_receive(asio::buffer(buffer), tcp::socket::message_peek, use_nothrow));
  if (!peeked || std::get<0>(*peeked) || std::get<1>(*peeked) == 0) co_return;

  if (asks_for_upgrade(std::string_view(buffer.data(), std::get<1>(*peeked)))) {
    co_await upgrade_and_relay(std::move(socket), std::move(channel), std::move(room_info));
    co_return;
  }
  channel.reset();
  room_info.reset();

  auto read = co_await within_limit(socket.async_read_some(asio::buffer(buffer), use_nothrow));
  if (!read || std::get<0>(*read) || std::get<1>(*read) == 0) co_return;

  RequestLine request = parse_request_line(std::string_view(buffer.data(), std::get<1>(*read)));
  boost::system::error_code ignored;
  if (request.method != "GET" && request.method != "HEAD") {
    co_await asio::async_write(socket, asio::buffer(method_not_allowed_answer), use_nothrow);
    socket.close(ignored);
    co_return;
  }

  std::optional<ResolvedAsset> file;
  if (app.assets) file = serve_static_asset(*app.assets, request.path);
  const bool with_body = request.method == "GET";
  if (file) {
    std::string head = ok_head(file->content_type, file->bytes.size());
    co_await asio::async_write(socket, asio::buffer(head), use_nothrow);
    if (with_body) co_await asio::async_write(socket, asio::buffer(file->bytes), use_nothrow);
  } else {
    co_await asio::async_write(socket, asio::buffer(not_found_head), use_nothrow);
    if (with_body) co_await asio::async_write(socket, asio::buffer(not_found_body), use_nothrow);
  }
  socket.shutdown(tcp::socket::shutdown_send, ignored);
  socket.close(ignored);
}

}  // namespace mirthwick
