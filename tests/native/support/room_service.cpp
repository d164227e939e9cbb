/*
 * Runs commands against a real runtime and HostState, and talks to the servers they start over
 * plain sockets or WebSockets. A command goes through dispatch_command with a callback, and call()
 * turns that callback into a blocking answer. The clients turn asynchronous reads into blocking
 * ones by running a private io_context for a limited time. When the time is up they cancel the
 * read and run the context again, so that the handler has finished before the locals it writes to
 * are gone.
 */
#include "support/room_service.hpp"

#include <future>
#include <stdexcept>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/json/parse.hpp>

#include "support/test_assets.hpp"

namespace mirthwick::test {

namespace beast = boost::beast;
using tcp = boost::asio::ip::tcp;

namespace {


}  // namespace

RoomService::RoomService() : runtime_(4), state_(std::make_shared<HostState>()) {}

// Leaves no room running behind a test.
RoomService::~RoomService() {
  // call() throws when no answer comes in time, and an exception leaving a destructor would end
  // the whole test program.
  try {
    call("stop_host_room");
  } catch (const std::exception&) {
    // the runtime goes down with the service all the same
  }
}

CommandContext RoomService::context() const {
  return CommandContext{ServicesHandle{const_cast<AsyncRuntime&>(runtime_).executor(), &test_assets(), runtime_.threads()}, state_};
}

Answer RoomService::call(std::string_view name, const boost::json::value& args, std::chrono::milliseconds limit) {
  // Shared with the callback, so that an answer arriving after the wait has given up still finds a
  // live promise to set.
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  Dispatch d = dispatch_command(name, args, context(), [promise](bool ok, std::string payload) {
    promise->set_value(Answer{true, ok, std::move(payload)});
  });
  // The default Answer has handled false, which tells an unknown command from one that ran and
  // failed (handled true, ok false).
  if (d == Dispatch::not_handled) return Answer{};
  if (future.wait_for(limit) != std::future_status::ready) throw std::runtime_error("no answer in time");
  return future.get();
}

bool RoomService::answered_inline(std::string_view name, const boost::json::value& args) {
  bool answered = false;
  dispatch_command(name, args, context(), [&answered](bool, std::string) { answered = true; });
  return answered;
}

boost::json::value RoomService::start_room(const std::string& room_id, const std::string& host_name) {
  Answer a = call("start_host_room", boost::json::object{{"roomId", room_id}, {"hostName", host_name}});
  if (!a.ok) throw std::runtime_error("start_host_room failed: " + a.payload);
  return boost::json::parse(a.payload);
}

WsClient::WsClient(std::uint16_t port, const std::string& path, const std::string& host, int receive_buffer)
    : ws_(io_) {
  tcp::endpoint endpoint(boost::asio::ip::make_address(host), port);
  // Opened by hand, not by connect, so that the buffer size can be set first: TCP settles its
  // window scaling while connecting.
  ws_.next_layer().socket().open(tcp::v4());
  if (receive_buffer > 0) {
    ws_.next_layer().socket().set_option(boost::asio::socket_base::receive_buffer_size(receive_buffer));
  }
  ws_.next_layer().socket().connect(endpoint);
  ws_.handshake(host + ":" + std::to_string(port), path);
}

void WsClient::send(const std::string& text) {
  ws_.text(true);
  ws_.write(boost::asio::buffer(text));
}

void WsClient::send_binary(const std::string& bytes) {
  ws_.binary(true);
  ws_.write(boost::asio::buffer(bytes));
  ws_.text(true);
}

void WsClient::ping() { ws_.ping({}); }

std::optional<std::string> WsClient::read(std::chrono::milliseconds limit) {
  beast::flat_buffer buffer;
  std::optional<boost::system::error_code> result;
  ws_.async_read(buffer, [&](boost::system::error_code ec, std::size_t) { result = ec; });
  // A context that ran out of work or was stopped stays stopped, and without restart() the next
  // run would return at once, before the read had a chance.
  io_.restart();
  io_.run_for(limit);
  if (!result) {
    // Time is up: abandon the read (the stream is not used for reading again).
    boost::system::error_code ignored;
    // The handler holds references to buffer and result, so the cancelled read must be run to its
    // end here, before this function returns.
    ws_.next_layer().socket().cancel(ignored);
    io_.restart();
    io_.run();
    return std::nullopt;
  }
  // A closed or broken connection gives the same empty result as a timeout.
  if (*result) return std::nullopt;
  return beast::buffers_to_string(buffer.data());
}

void WsClient::close() {
  boost::system::error_code ec;
  ws_.close(beast::websocket::close_code::normal, ec);
}

std::unique_ptr<WsClient> join_relay(std::uint16_t port, const std::string& path, const std::string& marker) {
  auto client = std::make_unique<WsClient>(port, path);
  // Messages sent before the subscription would be lost to this client, so the echo of the marker
  // is the proof that later ones will reach it.
  client->send(marker);
  if (!read_until(*client, marker)) throw std::runtime_error("no echo of " + marker);
  return client;
}

bool read_until(WsClient& client, const std::string& text) {
  // The default limit of read(), 5 seconds, starts afresh with each message, so it bounds the
  // silence between messages and not the whole wait.
  while (auto got = client.read()) {
    if (*got == text) return true;
  }
  return false;
}

RawAnswer raw_exchange(std::uint16_t port, const std::string& request, std::chrono::milliseconds limit,
                       const std::string& host) {
  boost::asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(boost::asio::ip::make_address(host), port));
  if (!request.empty()) boost::asio::write(socket, boost::asio::buffer(request));
  // One deadline covers all the reads, so a peer that keeps sending small pieces cannot stretch
  // the exchange past `limit`.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  RawAnswer answer;
  std::vector<char> chunk(65536);
  while (true) {
    std::optional<boost::system::error_code> result;
    std::size_t n = 0;
    socket.async_read_some(boost::asio::buffer(chunk), [&](boost::system::error_code ec, std::size_t k) {
      result = ec;
      n = k;
    });
    io.restart();
    io.run_until(deadline);
    if (!result) {
      boost::system::error_code ignored;
      socket.cancel(ignored);
      io.restart();
      io.run();
      answer.timed_out = true;
      break;
    }
    // Appended before the error is looked at, so bytes received up to the close stay in the
    // answer.
    answer.bytes.append(chunk.data(), n);
    if (*result) break;  // closed or reset by the server
  }
  return answer;
}

}  // namespace mirthwick::test
