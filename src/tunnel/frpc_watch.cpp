#include "tunnel/frpc_watch.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "text/utf8.hpp"

namespace mirthwick {

namespace {

namespace asio = boost::asio;

constexpr std::size_t log_chars = 180;
// Longer lines are not gathered (frpc writes nothing like them).
constexpr std::size_t max_line_bytes = 1 << 20;

constexpr std::string_view success_pattern = "start proxy success";
constexpr std::string_view failure_patterns[] = {"login to server failed", "start error", "port already used",
                                                 "authorization failed"};

void decide(ReadySlot& slot, Verdict verdict) {
  std::lock_guard lock(slot.mutex);
  if (!slot.sender) return;
  VerdictSender sender = std::move(*slot.sender);
  slot.sender.reset();
  std::move(sender).send(std::move(verdict));
}

// One line without its line end; false when it is not UTF-8, which ends the
// stream's say in the verdict and the log.
bool take_line(std::string_view line, ReadySlot& slot, LastLog& log) {
  if (!is_valid_utf8(line)) return false;
  std::string_view trimmed = trim_unicode_space(line);
  if (!trimmed.empty()) {
    std::lock_guard lock(log.mutex);
    log.text.assign(first_chars(trimmed, log_chars));
  }
  switch (classify_frpc_line(trimmed)) {
    case LineVerdict::success: decide(slot, Verdict{true, {}}); break;
    case LineVerdict::failure: decide(slot, Verdict{false, std::string(trimmed)}); break;
    case LineVerdict::none: break;
  }
  return true;
}

// Reads and drops the rest of the stream, so that frpc is never cut off: a
// real frpc dies of SIGPIPE on its next write to a closed pipe.
asio::awaitable<void> drain(asio::posix::stream_descriptor& stream) {
  char bytes[8192];
  while (true) {
    auto [ec, n] = co_await stream.async_read_some(asio::buffer(bytes), asio::as_tuple(asio::use_awaitable));
    if (ec) co_return;
  }
}

asio::awaitable<void> watch_frpc_output(asio::posix::stream_descriptor stream, std::shared_ptr<ReadySlot> slot,
                                        std::shared_ptr<LastLog> log) {
  std::string pending;
  auto buffer = asio::dynamic_buffer(pending, max_line_bytes);
  while (true) {
    auto [ec, n] = co_await asio::async_read_until(stream, buffer, '\n', asio::as_tuple(asio::use_awaitable));
    if (ec == asio::error::not_found) break;  // a line too long to hold: no line read
    if (ec) {
      // At the end of the stream the bytes after the last line feed are a
      // line; a read error ends the watcher without them.
      if (ec == asio::error::eof && !pending.empty()) take_line(pending, *slot, *log);
      co_return;
    }
    std::string_view line(pending.data(), n - 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!take_line(line, *slot, *log)) break;
    buffer.consume(n);
  }
  // A line that could not be read ends what this stream says: it gives no
  // verdict and no log line any more, and lets go of both as an ended
  // watcher does. The stream itself is read on to its end.
  slot.reset();
  log.reset();
  std::string().swap(pending);
  co_await drain(stream);
}

}  // namespace

VerdictSender::~VerdictSender() {
  if (channel_) channel_->close();
}

void VerdictSender::send(Verdict verdict) && {
  auto channel = std::move(channel_);
  channel->try_send(boost::system::error_code{}, std::move(verdict));
}

LineVerdict classify_frpc_line(std::string_view trimmed) {
  if (trimmed.find(success_pattern) != std::string_view::npos) return LineVerdict::success;
  for (std::string_view pattern : failure_patterns) {
    if (trimmed.find(pattern) != std::string_view::npos) return LineVerdict::failure;
  }
  return LineVerdict::none;
}

asio::awaitable<void> watch_frpc_stdout(asio::posix::stream_descriptor output, std::shared_ptr<ReadySlot> ready_slot,
                                        std::shared_ptr<LastLog> last_log) {
  return watch_frpc_output(std::move(output), std::move(ready_slot), std::move(last_log));
}

asio::awaitable<void> watch_frpc_stderr(asio::posix::stream_descriptor errors, std::shared_ptr<ReadySlot> ready_slot,
                                        std::shared_ptr<LastLog> last_log) {
  return watch_frpc_output(std::move(errors), std::move(ready_slot), std::move(last_log));
}

void spawn_frpc_stdout_watcher(const asio::any_io_executor& executor, asio::posix::stream_descriptor output,
                               std::shared_ptr<ReadySlot> ready_slot, std::shared_ptr<LastLog> last_log) {
  asio::co_spawn(executor, watch_frpc_stdout(std::move(output), std::move(ready_slot), std::move(last_log)),
                 asio::detached);
}

}  // namespace mirthwick
