// The two watchers of frpc's output: each reads one stream line by line,
// keeps the latest non-empty line in `last_log`, and hands the first
// decisive line (success, or one of the failures) to the waiting command
// through `ready_slot`. A line that is not UTF-8 (or too long to hold) ends
// that stream's part: its watcher lets go of both and only drains the
// stream. Every stream is read to its end, so frpc never writes into a
// closed pipe.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

namespace mirthwick {

// frpc's verdict: success, or failure with the whole trimmed line.
struct Verdict {
  bool success = false;
  std::string failure;
};

using VerdictChannel = boost::asio::experimental::concurrent_channel<void(boost::system::error_code, Verdict)>;

// The sending end of the one-shot verdict channel. Destroyed unsent, it
// closes the channel, so the receiver learns that no verdict will come.
class VerdictSender {
 public:
  explicit VerdictSender(std::shared_ptr<VerdictChannel> channel) : channel_(std::move(channel)) {}
  VerdictSender(VerdictSender&& other) noexcept = default;
  VerdictSender& operator=(VerdictSender&&) = delete;
  ~VerdictSender();
  void send(Verdict verdict) &&;

 private:
  std::shared_ptr<VerdictChannel> channel_;
};

struct ReadySlot {
  std::mutex mutex;
  std::optional<VerdictSender> sender;
};

inline constexpr std::string_view connecting_text = "正在连接国内 FRP 服务器...";

struct LastLog {
  std::mutex mutex;
  std::string text{connecting_text};
};

// What one line of frpc's output decides.
enum class LineVerdict { none, success, failure };
LineVerdict classify_frpc_line(std::string_view trimmed);

// Starts watch_frpc_stdout over frpc's standard output as a detached task.
void spawn_frpc_stdout_watcher(const boost::asio::any_io_executor& executor,
                               boost::asio::posix::stream_descriptor output, std::shared_ptr<ReadySlot> ready_slot,
                               std::shared_ptr<LastLog> last_log);

boost::asio::awaitable<void> watch_frpc_stdout(boost::asio::posix::stream_descriptor output,
                                               std::shared_ptr<ReadySlot> ready_slot,
                                               std::shared_ptr<LastLog> last_log);
boost::asio::awaitable<void> watch_frpc_stderr(boost::asio::posix::stream_descriptor errors,
                                               std::shared_ptr<ReadySlot> ready_slot,
                                               std::shared_ptr<LastLog> last_log);

}  // namespace mirthwick
