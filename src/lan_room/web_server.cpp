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

#include "lan_room/accept_loop.hpp"
#include "lan_room/relay.hpp"
#include "lan_room/request_line.hpp"

namespace mirthwick {

namespace beast = boost::beast;
using namespace asio::experimental::awaitable_operators;

namespace {

using Clock = std::chrono::steady_clock;
using boost::system::error_code;

// How long a request head may take to come in, from the start of the task.
constexpr auto request_limit = std::chrono::seconds(3);

// Receives at once when the bytes are already there, which is the usual case
// (the request follows the connect), so the answer is written on the thread
// that took the connection; only otherwise waits for the socket to become
// readable, until `deadline`. None on time-out, else the error and the count.
asio::awaitable<std::optional<std::pair<error_code, std::size_t>>> receive_by(tcp::socket& socket,
                                                                             asio::mutable_buffer buffer,
                                                                             Clock::time_point deadline) {
  std::optional<asio::steady_timer> timer;
  for (;;) {
    error_code ec;
    std::size_t n = socket.receive(buffer, 0, ec);
    if (ec != asio::error::would_block) co_return std::pair{ec, n};
    if (!timer) timer.emplace(co_await asio::this_coro::executor, deadline);
    auto woke = co_await (socket.async_wait(tcp::socket::wait_read, use_nothrow) || timer->async_wait(use_nothrow));
    if (woke.index() == 1) co_return std::nullopt;
    if (auto [wait_error] = std::get<0>(woke); wait_error) co_return std::pair{wait_error, std::size_t{0}};
  }
}

// Reads on until the head is complete, the peer has sent its last byte, or
// `deadline` passes; then the choice is made on what came. False when the
// connection failed or nothing came.
asio::awaitable<bool> read_head(tcp::socket& socket, RequestHead& head, Clock::time_point deadline) {
  while (!head.complete()) {
    auto got = co_await receive_by(socket, head.free_space(), deadline);
    if (!got) break;
    auto [ec, n] = *got;
    if (ec == asio::error::eof) break;
    if (ec) co_return false;
    head.add(n);
  }
  co_return !head.empty();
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

// After a 200 or 404 the sending direction is shut down before the close;
// a 405 is closed directly. Failures are ignored.
void close_after(tcp::socket& socket, const WebAnswer& answer) {
  error_code ignored;
  if (answer.shutdown_first) socket.shutdown(tcp::socket::shutdown_send, ignored);
  socket.close(ignored);
}

// The rest of an answer that the socket did not take at once.
asio::awaitable<void> finish_answer(tcp::socket socket, WebAnswer answer, std::size_t sent) {
  beast::buffers_suffix<std::array<asio::const_buffer, 2>> rest(answer.buffers());
  rest.consume(sent);
  co_await asio::async_write(socket, rest, use_nothrow);
  close_after(socket, answer);
}

// One accept loop of the web port: it answers what it accepts on its own
// strand, so the port answers on as many threads as it has loops.
asio::awaitable<void> accept_web_connections(SharedRoomServices room, ListeningSocket& listening,
                                             std::shared_ptr<PortConnections> open) {
  AcceptOptions options;
  options.open = std::move(open);
  options.socket_executor = [&] { return asio::any_io_executor(asio::make_strand(room->app.executor)); };
  options.start = [&](tcp::socket socket, ConnectionSlot slot) { answer_or_spawn(std::move(socket), std::move(slot), room); };
  co_await accept_loop(listening, room->running, std::move(options));
}

}  // namespace

void start_web_server(const SharedRoomServices& room) {
  auto open = std::make_shared<PortConnections>();
  for (const auto& listening : room->session->web_listeners()) {
    asio::co_spawn(listening->executor(), accept_web_connections(room, *listening, open), asio::detached);
  }
}

void answer_or_spawn(tcp::socket socket, ConnectionSlot slot, const SharedRoomServices& room) {
  error_code ec;
  socket.non_blocking(true, ec);
  RequestHead head;
  std::size_t read = socket.receive(head.free_space(), 0, ec);
  if (ec && ec != asio::error::would_block) return;  // the socket closes as it goes
  if (!ec) head.add(read);
  if (!head.complete() || asks_for_upgrade(head.text())) {
    asio::any_io_executor strand = socket.get_executor();
    asio::co_spawn(strand, holding(std::move(slot), handle_web_connection(std::move(socket), room, std::move(head))),
                   asio::detached);
    return;
  }
  WebAnswer answer = answer_request(head.text(), room->app.assets);
  const auto buffers = answer.buffers();
  std::size_t sent = socket.send(buffers, 0, ec);
  if ((!ec || ec == asio::error::would_block) && sent < asio::buffer_size(buffers)) {
    asio::any_io_executor strand = socket.get_executor();
    asio::co_spawn(strand, holding(std::move(slot), finish_answer(std::move(socket), std::move(answer), sent)),
                   asio::detached);
    return;
  }
  close_after(socket, answer);
}

asio::awaitable<void> handle_web_connection(tcp::socket socket, SharedRoomServices room, RequestHead head) {
  error_code ignored;
  socket.non_blocking(true, ignored);
  if (!co_await read_head(socket, head, Clock::now() + request_limit)) co_return;

  if (asks_for_upgrade(head.text())) {
    socket.non_blocking(false, ignored);
    co_await upgrade_and_relay(std::move(socket), room->channel, room->room_info, std::string(head.text()));
    co_return;
  }
  // A file answer needs only the embedded files, not the room.
  const AssetResolver* assets = room->app.assets;
  room.reset();

  WebAnswer answer = answer_request(head.text(), assets);
  co_await send_all(socket, answer.buffers());
  close_after(socket, answer);
}

}  // namespace mirthwick
