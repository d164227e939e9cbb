#include "tunnel/frpc_watch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

// Both watchers over pipes that hold `out` and `err` and then end, as the
// command starts them.
Watched watch(const std::string& out, const std::string& err) {
  asio::io_context io;
  auto channel = std::make_shared<VerdictChannel>(io, 1);
  auto slot = std::make_shared<ReadySlot>();
  slot->sender.emplace(channel);
  auto log = std::make_shared<LastLog>();
  spawn_frpc_stdout_watcher(io.get_executor(), pipe_with(io, out), slot, log);
  asio::co_spawn(io, watch_frpc_stderr(pipe_with(io, err), slot, log), asio::detached);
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

}  // namespace
}  // namespace mirthwick
