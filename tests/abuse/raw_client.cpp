#include "raw_client.hpp"

#include "support/client_frame.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace mirthwick::abuse {

namespace {

using Clock = std::chrono::steady_clock;

const std::string upgrade =
    "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

}  // namespace

std::uint16_t Frame::close_code() const {
  if (payload.size() < 2) return 1005;
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(payload[0]) << 8) | static_cast<std::uint8_t>(payload[1]));
}

RawClient::RawClient(const std::string& source, std::uint16_t port, int receive_buffer, const std::string& target) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  if (receive_buffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  timeval stuck{10, 0};  // a send the host takes nothing of for 10 s gives up
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &stuck, sizeof stuck);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  inet_pton(AF_INET, target.c_str(), &to.sin_addr);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawClient::~RawClient() { close(); }

RawClient::RawClient(RawClient&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), buffer_(std::move(other.buffer_)), ended_(other.ended_) {}

void RawClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RawClient::send(std::string_view bytes) {
  while (!bytes.empty() && fd_ >= 0) {
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return fd_ >= 0;
}

bool RawClient::send_text(std::string_view payload) { return send(text_frame(payload)); }

bool RawClient::fill(Clock::time_point until) {
  if (fd_ < 0 || ended_) return false;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  if (left < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  char chunk[65536];
  ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

bool RawClient::handshake(std::chrono::milliseconds limit) {
  if (!send(upgrade)) return false;
  const auto until = Clock::now() + limit;
  while (buffer_.find("\r\n\r\n") == std::string::npos) {
    if (!fill(until)) return false;
  }
  bool ok = buffer_.rfind("HTTP/1.1 101", 0) == 0;
  buffer_.erase(0, buffer_.find("\r\n\r\n") + 4);
  return ok;
}

std::string RawClient::read_to_end(std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  while (fill(until)) {
  }
  return std::exchange(buffer_, std::string());
}

std::optional<Frame> RawClient::read_frame(std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  while (true) {
    if (buffer_.size() >= 2) {
      auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(buffer_[i]); };
      std::uint64_t n = byte(1) & 0x7F;
      std::size_t head = 2;
      if (n == 126 && buffer_.size() >= 4) {
        n = (std::uint64_t{byte(2)} << 8) | byte(3);
        head = 4;
      } else if (n == 127 && buffer_.size() >= 10) {
        n = 0;
        for (std::size_t i = 2; i < 10; ++i) n = (n << 8) | byte(i);
        head = 10;
      } else if (n >= 126) {
        head = 0;
      }
      if (head > 0 && buffer_.size() >= head + n) {
        Frame frame{byte(0) & 0x0F, buffer_.substr(head, n)};
        buffer_.erase(0, head + n);
        return frame;
      }
    }
    if (!fill(until)) return std::nullopt;
  }
}

std::size_t RawClient::drain_texts(std::chrono::milliseconds limit, std::optional<std::uint16_t>* close) {
  const auto until = Clock::now() + limit;
  std::size_t texts = 0;
  while (Clock::now() < until) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    auto frame = read_frame(left);
    if (!frame) break;
    if (frame->opcode == 1) ++texts;
    if (frame->opcode == 8) {
      if (close) *close = frame->close_code();
      break;
    }
  }
  return texts;
}

// Masked with a zero key, so the payload bytes go as they are.
std::string text_frame(std::string_view payload) { return client_frame(0x81, payload, {0, 0, 0, 0}); }

std::optional<double> probe(std::uint16_t port) {
  static std::atomic<int> counter{0};
  const auto start = Clock::now();
  const auto until = start + std::chrono::seconds(1);
  RawClient client("127.0.0.1", port);
  if (!client.connected() || !client.handshake(std::chrono::seconds(1))) return std::nullopt;
  const std::string mine = "probe-" + std::to_string(counter++);
  if (!client.send_text(mine)) return std::nullopt;
  while (Clock::now() < until) {
    auto frame = client.read_frame(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
    if (!frame) return std::nullopt;
    if (frame->opcode == 1 && frame->payload == mine) {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
  }
  return std::nullopt;
}

Prober::Prober(std::vector<std::uint16_t> ports)
    : thread_([this, ports] {
        std::size_t turn = 0;
        while (!stop_) {
          auto ms = probe(ports[turn++ % ports.size()]);
          ++result_.probes;
          if (!ms) {
            ++result_.failed;
          } else if (*ms > result_.worst_ms) {
            result_.worst_ms = *ms;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      }) {}

Prober::~Prober() { stop(); }

Prober::Result Prober::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  return result_;
}

std::string attacker_address(int n) { return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(1 + n % 250); }

}  // namespace mirthwick::abuse
