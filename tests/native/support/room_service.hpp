// A room service with its own runtime and HostState, called the way the shell
// calls the command table, plus small synchronous clients for the tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <boost/json/value.hpp>

#include "lan_room/host_state.hpp"
#include "runtime/async_runtime.hpp"
#include "commands/command_table.hpp"

namespace mirthwick::test {

struct Answer {
  bool handled = false;
  bool ok = false;
  std::string payload;  // JSON text when ok, else the message
};

class RoomService {
 public:
  RoomService();
  ~RoomService();

  // Dispatches and waits for the answer (at most `limit`).
  Answer call(std::string_view name, const boost::json::value& args = boost::json::object(),
              std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Whether the answer came before dispatch_command returned.
  bool answered_inline(std::string_view name, const boost::json::value& args = boost::json::object());

  // start_host_room with the given id, expecting success; returns the record.
  boost::json::value start_room(const std::string& room_id = "1234", const std::string& host_name = "host");

  HostState& state() { return *state_; }
  std::shared_ptr<HostState> shared_state() { return state_; }
  CommandContext context() const;

 private:
  AsyncRuntime runtime_;
  std::shared_ptr<HostState> state_;
};

// The LAN address of the test namespace.
inline const std::string lan_address = "10.231.0.2";

// A blocking WebSocket client with a read time limit, so a test never hangs.
class WsClient {
 public:
  // `receive_buffer` > 0 shrinks the socket's receive buffer before it
  // connects, so that a client that does not read falls behind quickly.
  explicit WsClient(std::uint16_t port, const std::string& path = "/", const std::string& host = "127.0.0.1",
                    int receive_buffer = 0);
  void send(const std::string& text);
  void send_binary(const std::string& bytes);
  void ping();
  // The next text message, or none when the time limit passes or the
  // connection ends.
  std::optional<std::string> read(std::chrono::milliseconds limit = std::chrono::seconds(5));
  void close();
  // The code of the close frame the server sent, once read() has ended.
  std::uint16_t close_code() const { return ws_.reason().code; }

 private:
  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
};

// Connects and waits until the relay has subscribed the client: its own
// marker comes back to it.
std::unique_ptr<WsClient> join_relay(std::uint16_t port, const std::string& path, const std::string& marker);

// Reads until `text` arrives (skipping others); false when the stream ends.
bool read_until(WsClient& client, const std::string& text);

// Sends raw bytes, then reads until the peer closes (or resets, or `limit`
// passes); `timed_out` tells the last case apart.
struct RawAnswer {
  std::string bytes;
  bool timed_out = false;
};
RawAnswer raw_exchange(std::uint16_t port, const std::string& request,
                       std::chrono::milliseconds limit = std::chrono::seconds(6),
                       const std::string& host = lan_address);

}  // namespace mirthwick::test
