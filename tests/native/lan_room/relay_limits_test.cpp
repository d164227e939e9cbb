// The relay's keep-alive, idle time-out and write stall, with limits short
// enough for a test, on a relay of the test's own on a loopback port.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>

#include "lan_room/relay.hpp"
#include "support/room_service.hpp"

namespace mirthwick {
namespace {

using namespace std::chrono_literals;

const std::string upgrade =
    "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// A relay of its own: every connection to `port()` joins one channel.
class SmallRelay {
 public:
  explicit SmallRelay(RelayLimits limits)
      : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
        channel_(std::make_shared<RoomChannel>(asio::make_strand(io_), limits)),
        room_info_(std::make_shared<RoomInfo>()) {
    asio::co_spawn(io_, accept(), asio::detached);
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { io_.run(); });
  }
  ~SmallRelay() {
    io_.stop();
    for (auto& t : threads_) t.join();
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  asio::awaitable<void> accept() {
    while (true) {
      auto [ec, socket] = co_await acceptor_.async_accept(use_nothrow);
      if (ec) co_return;
      asio::co_spawn(channel_->strand(), upgrade_and_relay(std::move(socket), channel_, room_info_), asio::detached);
    }
  }

  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::shared_ptr<RoomChannel> channel_;
  std::shared_ptr<RoomInfo> room_info_;
  std::vector<std::thread> threads_;
};

RelayLimits short_limits() {
  RelayLimits limits;
  limits.ping_after = 200ms;
  limits.idle_limit = 800ms;
  limits.write_stall = 500ms;
  limits.tick = 50ms;
  return limits;
}

TEST(RelayLimits, ASilentPeerIsPingedThenDropped) {
  SmallRelay relay(short_limits());
  // Sends nothing after its handshake, and answers no ping.
  auto answer = test::raw_exchange(relay.port(), upgrade, 5s, "127.0.0.1");
  ASSERT_FALSE(answer.timed_out) << "a dead peer was kept";
  auto head_end = answer.bytes.find("\r\n\r\n");
  ASSERT_NE(head_end, std::string::npos);
  EXPECT_EQ(answer.bytes.substr(head_end + 4, 2), std::string("\x89\x00", 2)) << "no keep-alive ping";
}

TEST(RelayLimits, APeerThatAnswersPingsStays) {
  SmallRelay relay(short_limits());
  // Sends nothing but the pongs that its client library answers (as
  // browsers do) while it reads.
  test::WsClient client(relay.port(), "/", "127.0.0.1");
  test::WsClient other(relay.port(), "/", "127.0.0.1");
  std::thread talking([&] {
    for (int i = 0; i < 10; ++i) {  // 3 s: well past the idle limit
      other.send("tick");
      std::this_thread::sleep_for(300ms);
    }
    other.send("still here");
  });
  bool reached = test::read_until(client, "still here");
  talking.join();
  EXPECT_TRUE(reached) << "a peer that answers pings was dropped";
}

TEST(RelayLimits, AReaderThatTakesNothingIsClosedAfterTheStall) {
  RelayLimits limits = short_limits();
  limits.idle_limit = 60s;  // only the stall may end it
  limits.backlog_bytes = 64 * 1024 * 1024;
  SmallRelay relay(limits);
  asio::io_context io;
  tcp::socket stalled(io);
  stalled.open(tcp::v4());
  stalled.set_option(asio::socket_base::receive_buffer_size(4096));
  stalled.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), relay.port()));
  asio::write(stalled, asio::buffer(upgrade));

  test::WsClient sender(relay.port(), "/", "127.0.0.1");
  const std::string pad(64 * 1024, 'p');
  constexpr int texts = 300;  // 19 MiB: within the backlog, beyond the socket buffers
  for (int i = 0; i < texts; ++i) sender.send(pad);
  std::this_thread::sleep_for(1500ms);
  timeval wait{1, 0};  // a read that finds nothing for 1 s counts as "still open"
  setsockopt(stalled.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

  // The relay gave up on it: what it still reads ends, with no close frame.
  std::vector<char> chunk(65536);
  std::string tail;
  boost::system::error_code ec;
  std::size_t total = 0;
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!ec && std::chrono::steady_clock::now() < until) {
    const ssize_t n = ::recv(stalled.native_handle(), chunk.data(), chunk.size(), 0);
    if (n > 0) {
      total += static_cast<std::size_t>(n);
    } else {
      ec = n == 0 ? asio::error::eof : boost::system::error_code(errno, boost::system::system_category());
    }
  }
  EXPECT_TRUE(ec == asio::error::eof || ec == asio::error::connection_reset) << ec.message();
  EXPECT_LT(total, texts * pad.size()) << "it was sent everything after all";
}

}  // namespace
}  // namespace mirthwick
