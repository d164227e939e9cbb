// The server side of a WebSocket handshake, on either port, before the relay
// takes the connection. A request the handshake refuses, or one it cannot
// read, is answered "400 Bad Request" (Beast's 426 for another protocol
// version) before the close: never silence.
#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

#include <boost/asio/co_spawn.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/version.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "lan_room/relay.hpp"
#include "lan_room/request_head.hpp"

namespace mirthwick {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

using Clock = std::chrono::steady_clock;
using boost::system::error_code;

// A connection that never completes its handshake must not hold its task.
constexpr auto handshake_limit = std::chrono::seconds(10);
// After a refusal, how long the peer may go on sending before the close
// (within the handshake's limit).
constexpr auto refusal_linger = std::chrono::seconds(2);
// As much of a head as the handshake's parser takes (Beast's default).
constexpr std::size_t head_read_max = 8 * 1024;

using Stream = beast::tcp_stream;

std::string_view text_of(const beast::flat_buffer& buffer) {
  return {static_cast<const char*>(buffer.data().data()), buffer.size()};
}

// Reads on until the buffer holds a blank line in either form, `head_read_max`
// bytes or the end of what the peer sends. False when the connection failed
// or timed out (the stream has closed it).
asio::awaitable<bool> read_to_blank_line(Stream& stream, beast::flat_buffer& buffer) {
  while (head_end(text_of(buffer)) == std::string_view::npos && buffer.size() < head_read_max) {
    auto [ec, n] = co_await stream.async_read_some(buffer.prepare(head_read_max - buffer.size()), use_nothrow);
    buffer.commit(n);
    if (ec == asio::error::eof) break;  // the parser tells what came
    if (ec) co_return false;
  }
  co_return true;
}

// Beast's parser takes a head whose lines end in CRLF only: it would wait for
// "\r\n\r\n" behind a head that ends in a bare line feed.
bool ends_a_line_in_a_bare_lf(std::string_view text) {
  const std::size_t end = head_end(text);
  return end != std::string_view::npos && !lines_end_in_crlf(text.substr(0, end));
}

// A failure of the request as sent, not of the connection: worth an answer.
bool is_malformed_request(const error_code& ec) {
  return ec.category() == http::make_error_code(http::error::end_of_stream).category() &&
         ec != http::error::end_of_stream;
}

// Shuts down our side once the answer is out, then reads what the peer still
// sends, until it closes or the time is up, so that the close does not reset
// the connection before the peer has read the answer.
asio::awaitable<void> close_after_refusal(Stream& stream, Clock::time_point deadline) {
  error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream.expires_at(std::min(deadline, Clock::now() + refusal_linger));
  std::array<char, 4096> chunk;
  for (std::size_t total = 0; total < head_read_max * 16;) {
    auto [ec, n] = co_await stream.async_read_some(asio::buffer(chunk), use_nothrow);
    if (ec) break;
    total += n;
  }
  stream.close();
}

// The answer the handshake gives a request it refuses, for one it cannot read:
// the same status line, Server header and the reason as its body.
asio::awaitable<void> refuse(Stream& stream, error_code why, Clock::time_point deadline) {
  http::response<http::string_body> answer{http::status::bad_request, 11};
  answer.body() = why.message();
  answer.prepare_payload();
  answer.set(http::field::server, BOOST_BEAST_VERSION_STRING);
  auto [ec, n] = co_await http::async_write(stream, answer, use_nothrow);
  if (!ec) co_await close_after_refusal(stream, deadline);
}

asio::awaitable<void> handshake_and_relay(tcp::socket socket, std::shared_ptr<RoomChannel> channel,
                                          std::shared_ptr<RoomInfo> room_info, std::string head) {
  error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);  // room texts go out at once
  beast::websocket::stream<Stream> ws(std::move(socket));
  Stream& stream = beast::get_lowest_layer(ws);
  const auto deadline = Clock::now() + handshake_limit;
  stream.expires_at(deadline);
  beast::flat_buffer buffer;
  buffer.commit(asio::buffer_copy(buffer.prepare(head.size()), asio::buffer(head)));
  if (!co_await read_to_blank_line(stream, buffer)) co_return;
  if (ends_a_line_in_a_bare_lf(text_of(buffer))) {
    co_await refuse(stream, http::error::bad_line_ending, deadline);
    co_return;
  }
  http::request_parser<http::empty_body> request;
  auto [read_ec, n] = co_await http::async_read(stream, buffer, request, use_nothrow);
  if (read_ec) {
    if (is_malformed_request(read_ec)) co_await refuse(stream, read_ec, deadline);
    co_return;  // the socket closes with the stream
  }
  // From before the 101 goes out, the room's texts are kept for this client.
  HeldFrames held(channel);
  auto [ec] = co_await ws.async_accept(request.get(), use_nothrow);
  if (ec) {
    held.hand_over();  // a refused request is owed nothing while it lingers
    // The handshake has written its refusal, unless the write failed.
    if (stream.socket().is_open()) co_await close_after_refusal(stream, deadline);
    co_return;
  }
  stream.expires_never();
  std::string early = beast::buffers_to_string(buffer.data());
  tcp::socket upgraded = stream.release_socket();
  co_await relay_socket(std::move(upgraded), std::move(channel), std::move(room_info), std::move(early), held);
}

}  // namespace

asio::awaitable<void> upgrade_and_relay(tcp::socket socket, std::shared_ptr<RoomChannel> channel,
                                        std::shared_ptr<RoomInfo> room_info, std::string head) {
  auto strand = channel->strand();
  co_await asio::co_spawn(
      strand, handshake_and_relay(std::move(socket), std::move(channel), std::move(room_info), std::move(head)),
      asio::use_awaitable);
}

}  // namespace mirthwick
