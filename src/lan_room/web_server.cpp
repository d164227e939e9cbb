#include "lan_room/web_server.hpp"

#include <array>
#include <chrono>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_suffix.hpp>

#include "lan_room/accept_encoding.hpp"
#include "lan_room/relay.hpp"
#include "lan_room/request_line.hpp"
#include "lan_room/static_assets.hpp"

namespace mirthwick {

namespace beast = boost::beast;
using namespace asio::experimental::awaitable_operators;

namespace {

using Clock = std::chrono::steady_clock;
using boost::system::error_code;

constexpr std::size_t buffer_size = 4096;
constexpr auto request_limit = std::chrono::seconds(3);

// Receives at once when the bytes are already there, which is the usual case
// (the request follows the connect), so the answer is written on the thread
// that took the connection; only otherwise waits for the socket to become
// readable, until `deadline`. None on time-out, else the error and the count.
asio::awaitable<std::optional<std::pair<error_code, std::size_t>>> receive_by(tcp::socket& socket,
                                                                             asio::mutable_buffer buffer,
                                                                             tcp::socket::message_flags flags,
                                                                             Clock::time_point deadline) {
  std::optional<asio::steady_timer> timer;
  for (;;) {
    error_code ec;
    std::size_t n = socket.receive(buffer, flags, ec);
    if (ec != asio::error::would_block) co_return std::pair{ec, n};
    if (!timer) timer.emplace(co_await asio::this_coro::executor, deadline);
    auto woke = co_await (socket.async_wait(tcp::socket::wait_read, use_nothrow) || timer->async_wait(use_nothrow));
    if (woke.index() == 1) co_return std::nullopt;
    if (auto [wait_error] = std::get<0>(woke); wait_error) co_return std::pair{wait_error, std::size_t{0}};
  }
}

// Writes the buffers in one gather write while the socket takes them and waits
// for room only for what is left. Errors are dropped: the caller closes.
template <class Buffers>
asio::awaitable<void> send_all(tcp::socket& socket, const Buffers& buffers) {
  error_code ec;
  std::size_t sent = socket.send(buffers, 0, ec);
  if (ec && ec != asio::error::would_block) co_return;
  if (sent == asio::buffer_size(buffers)) co_return;
  beast::buffers_suffix<Buffers> rest(buffers);
  rest.consume(sent);
  co_await asio::async_write(socket, rest, use_nothrow);
}

}  // namespace

std::string ok_head(const std::string& content_type, std::size_t length, bool brotli) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + content_type + "\r\nContent-Length: " + std::to_string(length) +
         (brotli ? "\r\nContent-Encoding: br\r\nVary: Accept-Encoding" : "") +
         "\r\nCache-Control: no-cache\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n";
}

asio::awaitable<void> accept_web_connections(std::shared_ptr<RoomSession> session,
                                             std::shared_ptr<std::atomic<bool>> running, AppHandle app,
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

asio::awaitable<void> handle_web_connection(tcp::socket socket, AppHandle app,
                                            std::shared_ptr<RoomChannel> channel,
                                            std::shared_ptr<RoomInfo> room_info) {
  error_code ignored;
  socket.non_blocking(true, ignored);
  std::array<char, buffer_size> buffer{};
  auto peeked =
      co_await receive_by(socket, asio::buffer(buffer), tcp::socket::message_peek, Clock::now() + request_limit);
  if (!peeked || peeked->first || peeked->second == 0) co_return;

  if (asks_for_upgrade(std::string_view(buffer.data(), peeked->second))) {
    socket.non_blocking(false, ignored);
    co_await upgrade_and_relay(std::move(socket), std::move(channel), std::move(room_info));
    co_return;
  }
  channel.reset();
  room_info.reset();

  // The peeked bytes are waiting, so this read takes them without a wait.
  auto read = co_await receive_by(socket, asio::buffer(buffer), 0, Clock::now() + request_limit);
  if (!read || read->first || read->second == 0) co_return;
  const std::string_view request(buffer.data(), read->second);

  RequestLine line = parse_request_line(request);
  if (line.method != "GET" && line.method != "HEAD") {
    co_await send_all(socket, asio::buffer(method_not_allowed_answer));
    socket.close(ignored);
    co_return;
  }

  std::optional<AssetView> file;
  if (app.assets) file = serve_static_asset(*app.assets, line.path);
  const bool with_body = line.method == "GET";
  if (file) {
    // The embedded brotli stream goes out as it is to a client that takes it.
    const bool brotli = file->brotli.size() < file->bytes.size() && accepts_brotli(request);
    const asio::const_buffer body = brotli ? asio::buffer(file->brotli) : asio::buffer(file->bytes);
    const std::string head = ok_head(file->content_type, body.size(), brotli);
    co_await send_all(socket, std::array{asio::buffer(head), with_body ? body : asio::const_buffer()});
  } else {
    co_await send_all(socket, std::array{asio::buffer(not_found_head),
                                         with_body ? asio::buffer(not_found_body) : asio::const_buffer()});
  }
  socket.shutdown(tcp::socket::shutdown_send, ignored);
  socket.close(ignored);
}

}  // namespace mirthwick
