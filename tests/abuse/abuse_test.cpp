// The room host under hostile and heavy LAN traffic, each scenario against a
// fresh harness process in this network namespace, with bounded loops. Each
// asserts: the host's memory stays under 128 MB, a fresh client gets its own
// text relayed within 1 s throughout (on the port the attack leaves open),
// descriptors and ports come back afterwards, and no core spins while
// descriptors run out. Each prints one line of figures.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host_process.hpp"
#include "raw_client.hpp"
#include "support/frp_standins.hpp"

namespace mirthwick::abuse {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr long rss_limit_kib = 128 * 1024;
const std::string one_mib(1024 * 1024, 'm');

struct Figures {
  const char* scenario;
  double cpu_before = 0;
  Clock::time_point start = Clock::now();
  long delivered = -1;
  long expected = -1;
};

void report(const Figures& f, const HostProcess& host, const Prober::Result& probes) {
  const double seconds = std::chrono::duration<double>(Clock::now() - f.start).count();
  const double cpu = host.cpu_seconds() - f.cpu_before;
  std::printf("| %-44s | %7.1f MiB | %6.2f s CPU (%4.2f cores) | %s | probes %d/%d ok, worst %.0f ms |\n", f.scenario,
              static_cast<double>(host.peak_rss_kib()) / 1024, cpu, cpu / seconds,
              f.expected < 0 ? "texts n/a" : (std::to_string(f.delivered) + "/" + std::to_string(f.expected) + " texts").c_str(),
              probes.probes - probes.failed, probes.probes, probes.worst_ms);
  std::fflush(stdout);
}

void expect_served_throughout(const Prober::Result& probes) {
  EXPECT_GT(probes.probes, 0);
  EXPECT_EQ(probes.failed, 0) << "a fresh client waited more than 1 s";
}

// After the attackers are gone: the descriptors go back near where they
// were and both ports relay again.
void expect_recovery(const HostProcess& host, int baseline_descriptors) {
  const auto until = Clock::now() + 15s;
  while (host.open_descriptors() > baseline_descriptors + 4 && Clock::now() < until) std::this_thread::sleep_for(50ms);
  EXPECT_LE(host.open_descriptors(), baseline_descriptors + 4) << "descriptors were not given back";
  std::optional<double> ws, web;
  while (Clock::now() < until && !(ws && web)) {
    if (!ws) ws = probe(9527);
    if (!web) web = probe(9526);
  }
  EXPECT_TRUE(ws) << "9527 did not come back";
  EXPECT_TRUE(web) << "9526 did not come back";
  EXPECT_TRUE(host.alive());
}

class Abuse : public ::testing::Test {
 protected:
  void start(int descriptors = 0) {
    host_ = std::make_unique<HostProcess>(descriptors);
    ASSERT_TRUE(host_->start_room());
    std::this_thread::sleep_for(100ms);
    baseline_ = host_->open_descriptors();
  }
  std::unique_ptr<HostProcess> host_;
  int baseline_ = 0;
};

// Clients that each send a 15 MiB text and then read nothing: refused with
// 1009 as soon as the text's header is in.
TEST_F(Abuse, BigTextsThatNobodyReads) {
  start();
  Figures f{"40 clients: a 15 MiB text each, no reads"};
  f.cpu_before = host_->cpu_seconds();
  Prober prober;
  std::vector<RawClient> clients;
  for (int i = 0; i < 40; ++i) {
    clients.emplace_back("127.0.0.1", 9527, 4096);
    ASSERT_TRUE(clients.back().handshake());
  }
  std::vector<std::thread> senders;
  const std::string huge = text_frame(std::string(15 * 1024 * 1024, 'h'));
  for (int i = 0; i < 40; ++i) senders.emplace_back([&, i] { clients[i].send(huge); });
  std::this_thread::sleep_for(3s);
  for (auto& c : clients) c.close();  // ends the sends the host no longer reads
  for (auto& t : senders) t.join();
  auto probes = prober.stop();
  report(f, *host_, probes);
  EXPECT_LT(host_->peak_rss_kib(), rss_limit_kib);
  expect_served_throughout(probes);
  clients.clear();
  expect_recovery(*host_, baseline_);
}

// One client that never reads beside a sender of 70 large texts: the reader
// is closed with 1013 once its backlog is full, after the texts it holds.
TEST_F(Abuse, ANeverReadingClientBesideABigSender) {
  start();
  Figures f{"1 never-reader, 1 sender of 70 x 1 MiB"};
  f.cpu_before = host_->cpu_seconds();
  Prober prober;
  RawClient never("127.0.0.1", 9527, 4096);
  ASSERT_TRUE(never.handshake());
  RawClient sender("127.0.0.1", 9527);
  ASSERT_TRUE(sender.handshake());
  std::thread reading([&] { sender.drain_texts(20s); });
  for (int i = 0; i < 70; ++i) sender.send_text(one_mib);
  std::this_thread::sleep_for(3s);
  auto probes = prober.stop();
  std::optional<std::uint16_t> close;
  f.delivered = static_cast<long>(never.drain_texts(10s, &close));
  f.expected = 70;
  report(f, *host_, probes);
  EXPECT_LT(host_->peak_rss_kib(), rss_limit_kib);
  expect_served_throughout(probes);
  EXPECT_EQ(close, std::optional<std::uint16_t>(1013)) << "the never-reader must be told why it stops receiving";
  sender.close();
  reading.join();
  never.close();
  expect_recovery(*host_, baseline_);
}

// Read buffers that grew for a large text shrink back once it is relayed.
TEST_F(Abuse, ReadBuffersShrinkAfterLargeTexts) {
  start();
  Figures f{"20 clients: one 1 MiB text each, all read"};
  f.cpu_before = host_->cpu_seconds();
  std::vector<RawClient> clients;
  for (int i = 0; i < 20; ++i) {
    clients.emplace_back("127.0.0.1", 9527);
    ASSERT_TRUE(clients.back().handshake());
  }
  f.delivered = 0;
  for (int i = 0; i < 20; ++i) {
    // One at a time, each read by everyone before the next.
    clients[i].send_text(one_mib);
    for (auto& c : clients) {
      auto frame = c.read_frame(10s);
      if (frame && frame->opcode == 1 && frame->payload.size() == one_mib.size()) ++f.delivered;
    }
  }
  f.expected = 400;
  std::this_thread::sleep_for(500ms);
  Prober prober;
  std::this_thread::sleep_for(500ms);
  auto probes = prober.stop();
  report(f, *host_, probes);
  std::printf("|   RSS after delivery: %.1f MiB\n", static_cast<double>(host_->rss_kib()) / 1024);
  EXPECT_EQ(f.delivered, f.expected);
  EXPECT_LT(host_->peak_rss_kib(), rss_limit_kib);
  EXPECT_LT(host_->rss_kib(), 32 * 1024) << "buffers kept their peak size";
  clients.clear();
  expect_recovery(*host_, baseline_);
}

// Bursts of realistic size reach every client whole and in order.
TEST_F(Abuse, BurstsLoseNothing) {
  start();
  struct Burst {
    int clients;
    int texts;
  };
  for (const Burst b : {Burst{2, 1000}, Burst{10, 100}, Burst{20, 200}}) {
    const std::string name = std::to_string(b.clients) + " clients x " + std::to_string(b.texts) + " texts, one burst";
    Figures f{name.c_str()};
    f.cpu_before = host_->cpu_seconds();
    Prober prober;
    std::vector<RawClient> clients;
    for (int i = 0; i < b.clients; ++i) {
      clients.emplace_back("127.0.0.1", 9527);
      ASSERT_TRUE(clients.back().handshake());
    }
    std::vector<long> got(b.clients);
    std::vector<std::thread> threads;
    const std::string state(300, 's');  // about a room state's size
    for (int i = 0; i < b.clients; ++i) {
      threads.emplace_back([&, i] {
        std::string burst;
        for (int k = 0; k < b.texts; ++k) burst += text_frame(state);
        clients[i].send(burst);  // all in one write
        const long expected = static_cast<long>(b.clients) * b.texts;
        while (got[i] < expected) {
          auto frame = clients[i].read_frame(5s);
          if (!frame || frame->opcode != 1) break;
          if (frame->payload == state) ++got[i];
        }
      });
    }
    for (auto& t : threads) t.join();
    auto probes = prober.stop();
    f.delivered = 0;
    for (auto n : got) f.delivered += n;
    f.expected = static_cast<long>(b.clients) * b.clients * b.texts;
    report(f, *host_, probes);
    EXPECT_EQ(f.delivered, f.expected) << name;
    expect_served_throughout(probes);
  }
}

// 1,000 idle WebSocket connections at the usual limit of 1024 descriptors:
// 9527 refuses those beyond its cap at once; 9526 and the room go on.
TEST_F(Abuse, AThousandIdleWebSockets) {
  start(1024);
  Figures f{"1,000 idle WebSockets on 9527 (20 sources)"};
  f.cpu_before = host_->cpu_seconds();
  std::vector<RawClient> idle;
  for (int i = 0; i < 1000; ++i) {
    RawClient c(attacker_address(i % 20), 9527);
    if (c.connected() && c.handshake(200ms)) idle.push_back(std::move(c));
  }
  std::printf("|   upgraded and held: %zu; host descriptors %d\n", idle.size(), host_->open_descriptors());
  Prober prober({9526});  // 9527 is full: fresh clients go through 9526
  std::this_thread::sleep_for(2s);
  auto probes = prober.stop();
  report(f, *host_, probes);
  EXPECT_LT(host_->peak_rss_kib(), rss_limit_kib);
  EXPECT_LE(idle.size(), 256u) << "no cap on the port";
  expect_served_throughout(probes);
  idle.clear();
  expect_recovery(*host_, baseline_);
}

// 2,000 connections on each port that never send a byte, from one device.
TEST_F(Abuse, TwoThousandIdleConnectionsPerPort) {
  start(1024);
  Figures f{"2,000 idle TCP connections per port, 1 device"};
  f.cpu_before = host_->cpu_seconds();
  Prober prober;
  std::vector<RawClient> idle;
  for (int i = 0; i < 2000; ++i) {
    for (std::uint16_t port : {std::uint16_t{9526}, std::uint16_t{9527}}) idle.emplace_back(lan_address, port, 0, lan_address);
  }
  std::this_thread::sleep_for(2s);
  auto probes = prober.stop();
  report(f, *host_, probes);
  EXPECT_LT(host_->peak_rss_kib(), rss_limit_kib);
  expect_served_throughout(probes);
  idle.clear();
  expect_recovery(*host_, baseline_);
}

// Descriptors run out (a limit of 200, many devices connecting): the accept
// loops rest instead of spinning, and both ports come back afterwards.
TEST_F(Abuse, DescriptorsExhausted) {
  start(200);
  Figures f{"descriptors exhausted (limit 200, 40 sources)"};
  std::vector<RawClient> idle;
  for (int i = 0; i < 600; ++i) {
    for (std::uint16_t port : {std::uint16_t{9526}, std::uint16_t{9527}}) idle.emplace_back(attacker_address(i % 40), port);
  }
  std::this_thread::sleep_for(500ms);
  f.cpu_before = host_->cpu_seconds();
  f.start = Clock::now();
  std::this_thread::sleep_for(3s);
  const double cores = (host_->cpu_seconds() - f.cpu_before) / 3.0;
  report(f, *host_, Prober::Result{});
  std::printf("|   host descriptors %d\n", host_->open_descriptors());
  EXPECT_LT(cores, 0.2) << "an accept loop spins";
  EXPECT_LT(host_->peak_rss_kib(), rss_limit_kib);
  idle.clear();
  expect_recovery(*host_, baseline_);
}

// Request heads that trickle in one byte at a time, on both ports.
TEST_F(Abuse, SlowHeaders) {
  start(1024);
  Figures f{"100 slow headers per port, 1 byte / 300 ms"};
  f.cpu_before = host_->cpu_seconds();
  Prober prober;
  std::vector<RawClient> slow;
  for (int i = 0; i < 100; ++i) {
    for (std::uint16_t port : {std::uint16_t{9526}, std::uint16_t{9527}}) slow.emplace_back(attacker_address(i % 10), port);
  }
  const std::string head = "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nX-Slow: ";
  for (int k = 0; k < 14; ++k) {  // about 4 s
    for (auto& c : slow) c.send(std::string_view(head).substr(k % head.size(), 1));
    std::this_thread::sleep_for(300ms);
  }
  auto probes = prober.stop();
  report(f, *host_, probes);
  EXPECT_LT(host_->peak_rss_kib(), rss_limit_kib);
  expect_served_throughout(probes);
  slow.clear();
  expect_recovery(*host_, baseline_);
}

// Frames of 16 MiB: refused with 1009 as soon as their header is in.
TEST_F(Abuse, SixteenMebibyteFrames) {
  start();
  Figures f{"20 clients send a 16 MiB frame"};
  f.cpu_before = host_->cpu_seconds();
  Prober prober;
  const std::string frame = text_frame(std::string(16 * 1024 * 1024, 'f'));
  std::vector<std::thread> threads;
  std::vector<std::optional<std::uint16_t>> codes(20);
  for (int i = 0; i < 20; ++i) {
    threads.emplace_back([&, i] {
      RawClient c("127.0.0.1", 9527);
      if (!c.handshake()) return;
      c.send(frame);
      c.drain_texts(5s, &codes[i]);
    });
  }
  for (auto& t : threads) t.join();
  auto probes = prober.stop();
  report(f, *host_, probes);
  for (const auto& code : codes) EXPECT_EQ(code, std::optional<std::uint16_t>(1009));
  EXPECT_LT(host_->peak_rss_kib(), rss_limit_kib);
  expect_served_throughout(probes);
  expect_recovery(*host_, baseline_);
}

// Rooms started and stopped in quick succession with clients connected and
// sending: the host stays up and the last room serves.
TEST_F(Abuse, RapidStartAndStopWithClients) {
  start();
  Figures f{"20 x restart + stop with 10 clients sending"};
  f.cpu_before = host_->cpu_seconds();
  std::atomic<bool> done{false};
  std::vector<std::thread> clients;
  for (int i = 0; i < 10; ++i) {
    clients.emplace_back([&, i] {
      while (!done) {
        RawClient c("127.0.0.1", i % 2 ? 9526 : 9527);
        if (c.connected() && c.handshake(500ms)) {
          for (int k = 0; k < 20 && c.send_text("busy"); ++k) c.read_frame(10ms);
        }
      }
    });
  }
  for (int cycle = 0; cycle < 20; ++cycle) {
    EXPECT_TRUE(host_->start_room());
    if (cycle % 2) EXPECT_TRUE(host_->stop_room());
  }
  EXPECT_TRUE(host_->stop_room());
  // Once stop has answered, nothing listens any more.
  RawClient late("127.0.0.1", 9527);
  EXPECT_FALSE(late.connected()) << "an accept after the stop";
  done = true;
  for (auto& t : clients) t.join();
  EXPECT_TRUE(host_->start_room());
  report(f, *host_, Prober::Result{});
  EXPECT_LT(host_->peak_rss_kib(), rss_limit_kib);
  expect_recovery(*host_, baseline_);
}

// Every guest of the public tunnel arrives from loopback: 300 upgrades
// through the stand-in frps and frpc, held open, take loopback's half of 9526
// (128), and a phone on the Wi-Fi still loads the page and joins on both ports.
TEST_F(Abuse, ThreeHundredUpgradesThroughTheTunnel) {
  test::StandinFrpcFolder frpc;  // before the host, which inherits it
  test::StandinFrps frps(7000, "T");
  start();
  ASSERT_TRUE(host_->start_tunnel(
      R"({"serverAddr":"127.0.0.1","serverPort":7000,"token":"T","proxyMode":"tcp","remotePort":19526})"));
  Figures f{"300 upgrades through the tunnel, held"};
  f.cpu_before = host_->cpu_seconds();
  std::vector<RawClient> held;
  int refused = 0;
  for (int i = 0; i < 300; ++i) {
    RawClient c(attacker_address(i % 20), 19526);
    if (c.connected() && c.handshake(5s)) {
      held.push_back(std::move(c));
    } else {
      ++refused;
    }
  }
  std::printf("|   through the tunnel: %zu upgraded and held, %d refused\n", held.size(), refused);
  EXPECT_EQ(held.size(), 128u) << "loopback's share of 9526";

  RawClient page(lan_address, 9526, 0, lan_address);
  ASSERT_TRUE(page.send("GET /?ws=ws://10.231.0.2:9527 HTTP/1.1\r\nHost: 10.231.0.2:9526\r\n\r\n"));
  const std::string answer = page.read_to_end(5s);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << "the phone got no page: " << answer.substr(0, 80);
  EXPECT_NE(answer.find("Content-Type: text/html"), std::string::npos);
  for (const std::uint16_t port : {std::uint16_t{9526}, std::uint16_t{9527}}) {
    RawClient phone(lan_address, port, 0, lan_address);
    ASSERT_TRUE(phone.handshake()) << port << ": the phone cannot join";
    const std::string join = R"({"type":"JOIN","player":{"id":"p_phone)" + std::to_string(port) + R"(","name":"phone"}})";
    ASSERT_TRUE(phone.send_text(join));
    auto own = phone.read_frame(5s);
    EXPECT_TRUE(own && own->payload == join) << port << ": the phone's text did not come back";
    if (!held.empty()) {
      auto seen = held.front().read_frame(5s);  // the tunnel's guests are in the same room
      EXPECT_TRUE(seen && seen->payload == join) << port;
    }
  }
  report(f, *host_, Prober::Result{});
  EXPECT_LT(host_->peak_rss_kib(), rss_limit_kib);
  held.clear();
  expect_recovery(*host_, baseline_);
}

// Servers raise their soft descriptor limit to the hard one at start.
TEST(AbuseStartUp, TheSoftDescriptorLimitIsRaisedToTheHardOne) {
  // The harness inherits a soft limit below its hard one.
  rlimit own{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
  ASSERT_GT(own.rlim_max, 512u);
  rlimit lowered = own;
  lowered.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  HostProcess host;
  setrlimit(RLIMIT_NOFILE, &own);
  const std::string line = host.limits();
  std::printf("|   %s\n", line.c_str());
  char name[64];
  unsigned long soft = 0, hard = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "Max open files %lu %lu %63s", &soft, &hard, name), 3) << line;
  EXPECT_EQ(soft, hard);
  EXPECT_EQ(hard, static_cast<unsigned long>(own.rlim_max));
}

}  // namespace
}  // namespace mirthwick::abuse
