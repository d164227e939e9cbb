#include "support/room_service.hpp"

#include <sys/socket.h>
#include <sys/time.h>

#include <future>
#include <stdexcept>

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

void set_receive_limit(tcp::socket& socket, std::chrono::milliseconds limit) {
  timeval tv{};
  tv.tv_sec = limit.count() / 1000;
  tv.tv_usec = (limit.count() % 1000) * 1000;
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

}  // namespace

RoomService::RoomService() : runtime_(4), state_(std::make_shared<HostState>()) {}

// Leaves no room running behind a test.
RoomService::~RoomService() { dispatch_command("stop_host_room", boost::json::object(), context(), [](bool, std::string) {}); }

CallContext RoomService::context() const {
  return CallContext{AppHandle{const_cast<AsyncRuntime&>(runtime_).executor(), &test_assets()}, state_};
}

Answer RoomService::call(std::string_view name, const boost::json::value& args, std::chrono::milliseconds limit) {
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  Dispatch d = dispatch_command(name, args, context(), [promise](bool ok, std::string payload) {
    promise->set_value(Answer{true, ok, std::move(payload)});
  });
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

WsClient::WsClient(std::uint16_t port, const std::string& path, const std::string& host) : ws_(io_) {
  tcp::endpoint endpoint(boost::asio::ip::make_address(host), port);
  ws_.next_layer().socket().connect(endpoint);
  set_receive_limit(ws_.next_layer().socket(), std::chrono::seconds(5));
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
  set_receive_limit(ws_.next_layer().socket(), limit);
  beast::flat_buffer buffer;
  boost::system::error_code ec;
  ws_.read(buffer, ec);
  if (ec) return std::nullopt;
  return beast::buffers_to_string(buffer.data());
}

void WsClient::close() {
  boost::system::error_code ec;
  ws_.close(beast::websocket::close_code::normal, ec);
}

RawAnswer raw_exchange(std::uint16_t port, const std::string& request, std::chrono::milliseconds limit) {
  boost::asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(boost::asio::ip::make_address(lan_address), port));
  set_receive_limit(socket, limit);
  if (!request.empty()) boost::asio::write(socket, boost::asio::buffer(request));
  RawAnswer answer;
  char chunk[65536];
  while (true) {
    boost::system::error_code ec;
    std::size_t n = socket.read_some(boost::asio::buffer(chunk), ec);
    answer.bytes.append(chunk, n);
    if (ec == boost::asio::error::would_block || ec == boost::asio::error::try_again) answer.timed_out = true;
    if (ec) break;
  }
  return answer;
}

}  // namespace mirthwick::test
