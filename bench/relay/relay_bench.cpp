// Relay benchmark: 2, 20 and 200 WebSocket clients on one room, the first
// client (the host) sending STATE_SYNC-sized texts at a fixed rate and flat
// out, through our relay (a mirthwick-harness process) and through a minimal
// Node `ws` relay started beside it. Flat out, the host keeps at most 64 of
// its texts unanswered by their own echo (a bounded backlog must never
// overflow). Prints delivered messages per second, p50/p99 latency, the
// relay's peak memory, texts lost (sent and never received), and our/Node
// ratios.
//
// Both relays are reached at the room's LAN address, and the clients come
// from the --from addresses in turn, as the devices of a room would: the
// relay refuses more than 64 connections from one address. A client that
// cannot connect, or that a relay drops, fails the run (exit 1) with no
// table: its texts would count as lost.
//
//   relay_bench HARNESS NODE_RELAY_SCRIPT [--seconds S] [--clients N] [--size BYTES]
//               [--from ADDR,ADDR...]
//   (inside netns-run)
// A bad command line gets one line naming the option and the value, exit 2
// and no run.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include "bench_options.hpp"
#include "lan_room/accept_loop.hpp"

extern char** environ;

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
constexpr auto nothrow = asio::as_tuple(asio::use_awaitable);

struct Child {
  pid_t pid = -1;
  FILE* in = nullptr;
  FILE* out = nullptr;
};

Child spawn(std::vector<std::string> args) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Child c;
  if (posix_spawnp(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  c.in = fdopen(in[1], "w");
  c.out = fdopen(out[0], "r");
  return c;
}

std::string read_line(FILE* f) {
  char buf[4096];
  if (!std::fgets(buf, sizeof buf, f)) return {};
  return buf;
}

long rss_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

struct Client {
  explicit Client(asio::io_context& io) : ws(asio::make_strand(io)) {}
  beast::websocket::stream<beast::tcp_stream> ws;
  std::vector<double> latencies_ms;
  std::atomic<std::size_t> received{0};
  // The host's flat-out window: woken by each echo of its own texts.
  std::unique_ptr<asio::steady_timer> window;
  std::size_t echoed = 0;
  // Set (after `why`) when it could not connect, or its connection ended
  // before the bench closed it.
  std::atomic<bool> failed{false};
  std::string why;
};

void fail(Client& c, std::string why) {
  c.why = std::move(why);
  c.failed = true;
}

// Texts the host may have sent and not yet seen come back.
constexpr std::size_t send_window = 64;

// Where the clients of a case connect from and to.
struct Addresses {
  asio::ip::address relay;
  std::vector<asio::ip::address> from;
};

asio::awaitable<void> connect(Client& c, asio::ip::address from, tcp::endpoint relay, std::atomic<int>& ready) {
  auto& socket = beast::get_lowest_layer(c.ws).socket();
  boost::system::error_code ec;
  socket.open(tcp::v4(), ec);
  if (!ec) socket.bind(tcp::endpoint(from, 0), ec);
  if (!ec) std::tie(ec) = co_await socket.async_connect(relay, nothrow);
  if (!ec) socket.set_option(tcp::no_delay(true), ec);
  if (!ec) std::tie(ec) = co_await c.ws.async_handshake(relay.address().to_string(), "/", nothrow);
  if (ec) fail(c, "connect: " + ec.message());
  ++ready;
}

asio::awaitable<void> read_loop(Client& c, const std::atomic<bool>& closing) {
  beast::flat_buffer buffer;
  while (true) {
    auto [ec, n] = co_await c.ws.async_read(buffer, nothrow);
    if (ec && closing) co_return;
    if (ec == beast::websocket::error::closed) {
      fail(c, "closed by the relay: " + std::to_string(c.ws.reason().code) + " " + c.ws.reason().reason.c_str());
      co_return;
    }
    if (ec) {
      fail(c, "read: " + ec.message());
      co_return;
    }
    auto text = beast::buffers_to_string(buffer.data());
    buffer.consume(buffer.size());
    auto sent = std::strtoll(text.c_str(), nullptr, 10);
    auto now = Clock::now().time_since_epoch().count();
    c.latencies_ms.push_back(static_cast<double>(now - sent) / 1e6);
    ++c.received;
    if (c.window) {
      ++c.echoed;
      c.window->cancel();
    }
  }
}

asio::awaitable<void> send_loop(Client& host, std::size_t size, double rate, Clock::time_point until,
                                std::atomic<std::size_t>& sent) {
  asio::steady_timer timer(co_await asio::this_coro::executor);
  auto next = Clock::now();
  host.ws.text(true);
  std::string pad(size, 'x');
  while (Clock::now() < until) {
    if (rate <= 0 && sent - host.echoed >= send_window) {
      // Woken by an echo; or by the end of the run, if the echoes stopped.
      host.window->expires_at(until);
      co_await host.window->async_wait(nothrow);
      continue;
    }
    std::string text = std::to_string(Clock::now().time_since_epoch().count()) + ";" + pad;
    text.resize(size);
    auto [ec, n] = co_await host.ws.async_write(asio::buffer(text), nothrow);
    if (ec) co_return;
    ++sent;
    if (rate > 0) {
      next += std::chrono::nanoseconds(static_cast<long long>(1e9 / rate));
      timer.expires_at(next);
      co_await timer.async_wait(nothrow);
    }
  }
}

struct Result {
  double delivered_per_s = 0;
  double sent_per_s = 0;
  double p50 = 0, p99 = 0;
  long rss = 0;
  long lost = 0;
  // Why the case has no figures: some client was refused or dropped.
  std::string failure;
};

// "N of M clients failed (the first one's reason)", or "" if none did.
std::string failures(const std::vector<std::unique_ptr<Client>>& all) {
  auto failed = std::ranges::count_if(all, [](const auto& c) { return c->failed.load(); });
  if (failed == 0) return {};
  auto first = std::ranges::find_if(all, [](const auto& c) { return c->failed.load(); });
  return std::to_string(failed) + " of " + std::to_string(all.size()) + " clients failed (" + (*first)->why + ")";
}

Result run_case(const Addresses& at, std::uint16_t port, pid_t relay, int clients, std::size_t size, double rate,
                double seconds) {
  asio::io_context io;
  auto guard = asio::make_work_guard(io);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { io.run(); });

  std::vector<std::unique_ptr<Client>> all;
  std::atomic<int> ready{0};
  for (int i = 0; i < clients; ++i) {
    all.push_back(std::make_unique<Client>(io));
    asio::co_spawn(all.back()->ws.get_executor(),
                   connect(*all.back(), at.from[i % at.from.size()], tcp::endpoint(at.relay, port), ready),
                   asio::detached);
  }
  std::atomic<bool> closing{false};
  auto close_all = [&] {
    closing = true;
    for (auto& c : all) {
      asio::post(c->ws.get_executor(), [&c] { beast::get_lowest_layer(c->ws).close(); });
    }
    guard.reset();
    for (auto& t : threads) t.join();
  };
  Result r;
  while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (r.failure = failures(all); !r.failure.empty()) {
    close_all();
    return r;
  }
  for (auto& c : all) asio::co_spawn(c->ws.get_executor(), read_loop(*c, closing), asio::detached);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // every client subscribed
  if (r.failure = failures(all); !r.failure.empty()) {
    close_all();
    return r;
  }

  all[0]->window = std::make_unique<asio::steady_timer>(all[0]->ws.get_executor());
  std::atomic<std::size_t> sent{0};
  long peak = 0;
  auto start = Clock::now();
  auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  asio::co_spawn(all[0]->ws.get_executor(), send_loop(*all[0], size, rate, until, sent), asio::detached);
  // Then until every client has every text, or 3 s more.
  auto delivered_all = [&] {
    for (auto& c : all) {
      if (c->received < sent) return false;
    }
    return true;
  };
  while (Clock::now() < until + std::chrono::milliseconds(500) ||
         (!delivered_all() && Clock::now() < until + std::chrono::seconds(3))) {
    peak = std::max(peak, rss_kib(relay));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  r.failure = failures(all);
  close_all();
  if (!r.failure.empty()) return r;

  std::vector<double> lat;
  std::size_t total = 0;
  for (auto& c : all) {
    total += c->received;
    r.lost += static_cast<long>(sent.load()) - static_cast<long>(c->received.load());
    lat.insert(lat.end(), c->latencies_ms.begin(), c->latencies_ms.end());
  }
  std::sort(lat.begin(), lat.end());
  r.delivered_per_s = static_cast<double>(total) / seconds;
  r.sent_per_s = static_cast<double>(sent.load()) / seconds;
  if (!lat.empty()) {
    r.p50 = lat[lat.size() / 2];
    r.p99 = lat[std::min(lat.size() - 1, lat.size() * 99 / 100)];
  }
  r.rss = peak;
  return r;
}

__attribute__((format(printf, 1, 2))) std::string format(const char* f, ...) {
  char line[512];
  va_list args;
  va_start(args, f);
  std::vsnprintf(line, sizeof line, f, args);
  va_end(args);
  return line;
}

// The address the room gives its guests: the host of its "ws://ADDR:PORT".
asio::ip::address room_address(const std::string& reply) {
  std::string url(boost::json::parse(reply).at("value").at("wsUrl").as_string());
  std::string host = url.substr(url.find("//") + 2);
  return asio::ip::make_address(host.substr(0, host.rfind(':')));
}

}  // namespace

int main(int argc, char** argv) {
  // A bad command line stops here, before any process or socket.
  const relay_bench::ReadOptions read = relay_bench::read_options(argc, argv);
  if (!read.refusal.empty()) {
    std::fprintf(stderr, "%s\n", read.refusal.c_str());
    return 2;
  }
  const relay_bench::Options& options = read.options;
  const double seconds = options.seconds;
  const int only_clients = options.only_clients;
  const std::size_t only_size = options.only_size;
  Addresses at;
  at.from = options.from;
  signal(SIGPIPE, SIG_IGN);

  // The relay would refuse clients beyond its caps: check that they fit.
  const std::size_t most = static_cast<std::size_t>(only_clients ? only_clients : relay_bench::client_rows.back());
  const std::size_t sources = std::max<std::size_t>(at.from.size(), 1);
  if (std::ranges::any_of(at.from, [](const auto& a) { return a.is_loopback(); })) {
    std::fprintf(stderr, "relay_bench: --from takes LAN addresses; loopback is the tunnel's share\n");
    return 2;
  }
  if (most > mirthwick::connections_per_port || (most + sources - 1) / sources > mirthwick::connections_per_address) {
    std::fprintf(stderr,
                 "relay_bench: %zu clients from %zu addresses pass the relay's caps (%zu a port, %zu an address)\n",
                 most, sources, mirthwick::connections_per_port, mirthwick::connections_per_address);
    return 2;
  }

  Child ours = spawn({options.harness});
  read_line(ours.out);  // ready line
  std::fputs("{\"id\":1,\"cmd\":\"start_host_room\",\"args\":{\"roomId\":\"1000\",\"hostName\":\"bench\"}}\n", ours.in);
  std::fflush(ours.in);
  std::string started = read_line(ours.out);
  if (started.find("\"ok\":true") == std::string::npos) {
    std::fprintf(stderr, "start_host_room: %s", started.c_str());
    return 1;
  }
  at.relay = room_address(started);
  if (at.relay.is_loopback()) {
    std::fprintf(stderr, "relay_bench: the room is on loopback; run it inside netns-run\n");
    return 1;
  }
  if (at.from.empty()) at.from.push_back(at.relay);  // where the kernel would connect from
  Child node = spawn({"node", options.node_relay, "9600"});
  read_line(node.out);  // "ready"

  auto stop_relays = [&] {
    kill(node.pid, SIGTERM);
    std::fclose(ours.in);
    waitpid(ours.pid, nullptr, 0);
    waitpid(node.pid, nullptr, 0);
  };
  // Printed once every case has its figures: a refused client leaves none.
  std::string table = format("%-7s %-6s %-9s | %12s %8s %8s %9s %6s | %12s %8s %8s %9s %6s | %6s\n", "clients", "size",
                             "rate", "ours msg/s", "p50 ms", "p99 ms", "RSS KiB", "lost", "node msg/s", "p50 ms",
                             "p99 ms", "RSS KiB", "lost", "ratio");
  for (int clients : relay_bench::client_rows) {
    if (only_clients && clients != only_clients) continue;
    for (std::size_t size : relay_bench::size_rows) {
      if (only_size && size != only_size) continue;
      for (double rate : {20.0, 0.0}) {
        const char* pace = rate > 0 ? "20/s" : "flat out";
        Result a = run_case(at, 9527, ours.pid, clients, size, rate, seconds);
        Result b = a.failure.empty() ? run_case(at, 9600, node.pid, clients, size, rate, seconds) : Result{};
        if (!a.failure.empty() || !b.failure.empty()) {
          std::fprintf(stderr, "relay_bench: %d clients, %zu B, %s, through %s: %s; no table\n", clients, size, pace,
                       a.failure.empty() ? "node" : "ours", (a.failure.empty() ? b : a).failure.c_str());
          stop_relays();
          return 1;
        }
        table += format("%-7d %-6zu %-9s | %12.0f %8.2f %8.2f %9ld %6ld | %12.0f %8.2f %8.2f %9ld %6ld | %6.2f\n",
                        clients, size, pace, a.delivered_per_s, a.p50, a.p99, a.rss, a.lost, b.delivered_per_s, b.p50,
                        b.p99, b.rss, b.lost, b.delivered_per_s > 0 ? a.delivered_per_s / b.delivered_per_s : 0.0);
        std::fprintf(stderr, "  %d clients, %zu B, %s: host sent %.0f/s through ours, %.0f/s through node\n", clients,
                     size, pace, a.sent_per_s, b.sent_per_s);
      }
    }
  }
  std::fputs(table.c_str(), stdout);
  stop_relays();
  return 0;
}
