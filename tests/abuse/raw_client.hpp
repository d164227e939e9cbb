// Plain-socket WebSocket clients for the attacks: many at once, from chosen
// loopback source addresses, doing exactly the wrong thing they are told.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mirthwick::abuse {

// The address the host's ports are reached at, and the namespace's LAN
// address, which is the address of a device on the party's Wi-Fi.
inline const std::string host_address = "127.0.0.1";
inline const std::string lan_address = "10.231.0.2";

struct Frame {
  int opcode = 0;
  std::string payload;
  std::uint16_t close_code() const;  // of a close frame; 1005 when it has none
};

class RawClient {
 public:
  // Connects from `source` (any 127/8 address, or the LAN address) to
  // `target`; check connected().
  RawClient(const std::string& source, std::uint16_t port, int receive_buffer = 0,
            const std::string& target = host_address);
  ~RawClient();
  RawClient(RawClient&& other) noexcept;
  RawClient(const RawClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  // Sends the upgrade request and reads the 101 answer (at most `limit`).
  bool handshake(std::chrono::milliseconds limit = std::chrono::seconds(2));
  // False once the connection is gone.
  bool send(std::string_view bytes);
  bool send_text(std::string_view payload);
  // The next server frame, or none on time-out or end of stream.
  std::optional<Frame> read_frame(std::chrono::milliseconds limit);
  // Reads and drops whatever comes for `limit`, or until the stream ends;
  // returns the texts seen.
  std::size_t drain_texts(std::chrono::milliseconds limit, std::optional<std::uint16_t>* close = nullptr);
  // What comes until the stream ends (at most `limit`).
  std::string read_to_end(std::chrono::milliseconds limit);
  void close();

 private:
  bool fill(std::chrono::steady_clock::time_point until);

  int fd_ = -1;
  std::string buffer_;
  bool ended_ = false;
};

// A masked client text frame (mask key 0, so the payload goes as it is).
std::string text_frame(std::string_view payload);

// The milliseconds from connecting a fresh client on `port` (source
// 127.0.0.1) to its own text coming back through the relay; none when that
// takes more than 1 s or fails.
std::optional<double> probe(std::uint16_t port);

// Probes the ports in turn (both unless told), until stopped.
class Prober {
 public:
  explicit Prober(std::vector<std::uint16_t> ports = {9527, 9526});
  ~Prober();
  struct Result {
    int probes = 0;
    int failed = 0;
    double worst_ms = 0;
  };
  Result stop();

 private:
  std::atomic<bool> stop_{false};
  Result result_;
  std::thread thread_;
};

// "127.0.<x>.<y>": the n-th attacking source address.
std::string attacker_address(int n);

}  // namespace mirthwick::abuse
