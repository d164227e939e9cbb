#include "tunnel/frpc_watch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace mirthwick {
namespace {

namespace asio = boost::asio;

struct Watched {
  std::vector<Verdict> verdicts;  // the value the receiver got, if any
  bool closed = false;            // the channel closed without a value
  std::string last_log;
};

asio::posix::stream_descriptor pipe_with(asio::io_context& io, const std::string& bytes) {
  int fds[2];
  EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
  EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fds[1]);
  return asio::posix::stream_descriptor(io, fds[0]);
}

// Both watchers over the two streams, as the command starts them, until
// both have ended.
Watched watch(asio::io_context& io, asio::posix::stream_descriptor out, asio::posix::stream_descriptor err) {
  auto channel = std::make_shared<VerdictChannel>(io, 1);
  auto slot = std::make_shared<ReadySlot>();
  slot->sender.emplace(channel);
  auto log = std::make_shared<LastLog>();
  spawn_frpc_stdout_watcher(io.get_executor(), std::move(out), slot, log);
  asio::co_spawn(io, watch_frpc_stderr(std::move(err), slot, log), asio::detached);
  slot.reset();
  Watched w;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        auto [ec, v] = co_await channel->async_receive(asio::as_tuple(asio::use_awaitable));
        if (ec) {
          w.closed = true;
        } else {
          w.verdicts.push_back(std::move(v));
        }
      },
      asio::detached);
  io.run();
  w.last_log = log->text;
  return w;
}

// Over pipes that hold `out` and `err` and then end.
Watched watch(const std::string& out, const std::string& err) {
  asio::io_context io;
  return watch(io, pipe_with(io, out), pipe_with(io, err));
}

// A writer on its own thread, as frpc is: writes `bytes` in pieces of 4 KiB,
// then closes. `refused` tells whether a write failed (EPIPE once the
// reading end is gone).
struct Writer {
  explicit Writer(std::string bytes) : text(std::move(bytes)) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    read_end = fds[0];
    thread = std::thread([this, fd = fds[1]] {
      for (std::size_t at = 0; at < text.size() && !refused; at += 4096) {
        std::size_t n = std::min<std::size_t>(4096, text.size() - at);
        refused = write(fd, text.data() + at, n) != static_cast<ssize_t>(n);
      }
      close(fd);
    });
  }
  ~Writer() { thread.join(); }
  std::string text;
  int read_end = -1;
  std::atomic<bool> refused{false};
  std::thread thread;
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(FrpcWatch, SuccessAmidLogTextWithCrLf) {
  Watched w = watch("2026 [I] [x] start proxy success, ok  \r\n", "");
  ASSERT_EQ(w.verdicts.size(), 1u);
  EXPECT_TRUE(w.verdicts[0].success);
  EXPECT_EQ(w.last_log, "2026 [I] [x] start proxy success, ok");
}

TEST(FrpcWatch, LinesThatDecideNothing) {
  for (const char* out : {"Start Proxy Success\n", "login to the server failed: dial tcp: refused\n"}) {
    Watched w = watch(out, "");
    EXPECT_TRUE(w.verdicts.empty()) << out;
    EXPECT_TRUE(w.closed) << out;
    EXPECT_EQ(w.last_log + "\n", out);
  }
  Watched blank = watch(" \t\n\xE3\x80\x80 \r\n", "\n");
  EXPECT_TRUE(blank.verdicts.empty());
  EXPECT_EQ(blank.last_log, connecting_text);
}

TEST(FrpcWatch, PatternsAndTheirOrder) {
  struct Case {
    const char* line;
    LineVerdict verdict;
  } cases[] = {
      {"[p] start proxy success", LineVerdict::success},
      {"start proxy success after start error", LineVerdict::success},
      {"login to server failed: x", LineVerdict::failure},
      {"[p] start error: y", LineVerdict::failure},
      {"port already used", LineVerdict::failure},
      {"authorization failed", LineVerdict::failure},
      {"Authorization Failed", LineVerdict::none},
      {"start proxy succes", LineVerdict::none},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_frpc_line(c.line), c.verdict) << c.line;
}

TEST(FrpcWatch, LongFailureLineIsWholeInTheVerdictAndCutByCharacterInTheLog) {
  std::string line = "start error " + repeat("错", 188);  // 200 characters
  Watched w = watch("  " + line + "\n", "");
  ASSERT_EQ(w.verdicts.size(), 1u);
  EXPECT_EQ(w.verdicts[0].failure, line);
  EXPECT_EQ(w.last_log, "start error " + repeat("错", 168));
}

TEST(FrpcWatch, FirstVerdictWinsAndTheLogGoesOn) {
  Watched w = watch("[p] start proxy success\nlater: [p] start error: x\nlast line without a line feed", "");
  ASSERT_EQ(w.verdicts.size(), 1u);
  EXPECT_TRUE(w.verdicts[0].success);
  EXPECT_EQ(w.last_log, "last line without a line feed");

  Watched last = watch("x start error", "");
  ASSERT_EQ(last.verdicts.size(), 1u);
  EXPECT_EQ(last.verdicts[0].failure, "x start error");
}

TEST(FrpcWatch, OneVerdictFromTwoStreams) {
  Watched w = watch("[p] start proxy success\n", "[p] start error: port already used\n");
  EXPECT_EQ(w.verdicts.size(), 1u);
}

TEST(FrpcWatch, InvalidUtf8EndsThatStreamOnly) {
  Watched alone = watch("fine line\n\xff\xfe bad\n[p] start proxy success\n", "");
  EXPECT_TRUE(alone.verdicts.empty());
  EXPECT_TRUE(alone.closed);
  EXPECT_EQ(alone.last_log, "fine line");

  Watched other = watch("\xc3\x28\n[p] start proxy success\n", "a\nlogin to server failed\n");
  ASSERT_EQ(other.verdicts.size(), 1u);
  EXPECT_EQ(other.verdicts[0].failure, "login to server failed");
}

// A line the watcher cannot read (not UTF-8, or past the length it holds)
// ends that stream's say, before or after the verdict; the stream is still
// read to its end, so its writer is never cut off.
TEST(FrpcWatch, EveryStreamIsReadToItsEnd) {
  std::signal(SIGPIPE, SIG_IGN);  // a cut-off writer sees EPIPE, not the end of the test
  const std::string chatter = repeat("2026 [I] [proxy] traffic\n", 40000);  // ~1 MiB, many times a pipe's room
  struct Case {
    const char* name;
    std::string out, err;
    bool success;
    std::string last_log;
  } cases[] = {
      {"not UTF-8 after the verdict", "[p] start proxy success\n\xff\n" + chatter, "", true, "[p] start proxy success"},
      {"not UTF-8 before the verdict", "before\n\xff\n[p] start proxy success\n" + chatter, "", false, "before"},
      {"a line past the length held",
       "before\n" + std::string(3 << 20, 'x') + "\n[p] start proxy success\n" + chatter, "", false, "before"},
      {"verdict on one stream, chatter on both", "[p] start proxy success\n" + chatter, chatter, true,
       "2026 [I] [proxy] traffic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asio::io_context io;
    Watched w;
    {
      Writer out(c.out), err(c.err);
      w = watch(io, asio::posix::stream_descriptor(io, out.read_end), asio::posix::stream_descriptor(io, err.read_end));
      EXPECT_FALSE(out.refused) << "standard output was cut off";
      EXPECT_FALSE(err.refused) << "standard error was cut off";
    }
    EXPECT_EQ(w.verdicts.size(), c.success ? 1u : 0u);
    EXPECT_EQ(w.closed, !c.success);
    EXPECT_EQ(w.last_log, c.last_log);
  }
}

}  // namespace
}  // namespace mirthwick
