#include "tunnel/public_tunnel.hpp"

#include <unistd.h>

#include <chrono>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "tunnel/frpc_config_file.hpp"
#include "tunnel/frpc_lookup.hpp"
#include "tunnel/frpc_watch.hpp"
#include "tunnel/tunnel_plan.hpp"
#include "tunnel/tunnel_stop.hpp"

namespace mirthwick {

namespace {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
constexpr auto use_nothrow = asio::as_tuple(asio::use_awaitable);
constexpr auto verdict_wait = std::chrono::seconds(12);

using Answer = Outcome<TunnelInfo>;

// Takes this call's child out of the cell if it is still there (an
// overlapping call may have put its own in since), then kills it.
void stop_own_frpc(TunnelCell& cell, const std::shared_ptr<FrpcProcess>& process) {
  {
    std::lock_guard lock(cell.mutex);
    auto* held = dynamic_cast<FrpcChild*>(cell.child.get());
    if (held && held->process() == process.get()) cell.child.reset();
  }
  process->kill();
}

std::string copy_of(LastLog& log) {
  std::lock_guard lock(log.mutex);
  return log.text;
}

}  // namespace

std::optional<FrpcOutput> take_frpc_output(const asio::any_io_executor& executor, const StartedFrpc& frpc) {
  boost::system::error_code ec;
  asio::posix::stream_descriptor output(executor);
  output.assign(frpc.output_fd, ec);
  if (ec) {
    // A frpc whose output nobody reads is a tunnel nobody knows of: stop it.
    ::close(frpc.output_fd);
    ::close(frpc.errors_fd);
    frpc.process->kill();
    return std::nullopt;
  }
  FrpcOutput streams{std::move(output), std::nullopt};
  asio::posix::stream_descriptor errors(executor);
  errors.assign(frpc.errors_fd, ec);
  if (ec) {
    ::close(frpc.errors_fd);
  } else {
    streams.errors.emplace(std::move(errors));
  }
  return streams;
}

asio::awaitable<Answer> start_public_tunnel(asio::any_io_executor executor, std::shared_ptr<TunnelCell> tunnel,
                                            FrpConfig config, std::uint16_t local_port) {
  stop_tunnel(*tunnel);

  auto address = check_server(config);
  if (!address) co_return Answer::failure(address.error());
  auto program = locate_frpc();
  if (!program) co_return Answer::failure(program.error());
  unsigned number = proxy_number_at(std::chrono::system_clock::now());
  auto plan = plan_tunnel(config, std::move(address).value(), number, local_port);
  if (!plan) co_return Answer::failure(plan.error());

  auto written = write_frpc_config(frpc_config_text(plan.value()));
  if (!written) co_return Answer::failure("写入 frpc 临时配置文件失败: " + written.error());
  const std::string& path = written.value();

  auto started = start_frpc_process(program.value(), {"-c", path});
  if (!started) co_return Answer::failure("启动 frpc 进程失败: " + started.error());
  StartedFrpc frpc = std::move(started).value();

  auto streams = take_frpc_output(executor, frpc);
  if (!streams) co_return Answer::failure("无法读取 frpc 日志");

  auto channel = std::make_shared<VerdictChannel>(executor, 1);
  auto ready_slot = std::make_shared<ReadySlot>();
  ready_slot->sender.emplace(channel);
  auto last_log = std::make_shared<LastLog>();

  spawn_frpc_stdout_watcher(executor, std::move(streams->output), ready_slot, last_log);
  if (streams->errors) {
    asio::co_spawn(executor, watch_frpc_stderr(std::move(*streams->errors), ready_slot, last_log), asio::detached);
  }
  ready_slot.reset();

  {
    std::lock_guard lock(tunnel->mutex);
    std::unique_ptr<TunnelChild> replaced = std::move(tunnel->child);
    tunnel->child = std::make_unique<FrpcChild>(frpc.process);
    // An overlapping call stored its frpc after our first step: the cell
    // holds one child, so that one ends here rather than run on unheld.
    if (replaced) replaced->kill();
  }

  asio::steady_timer timer(co_await asio::this_coro::executor, verdict_wait);
  auto outcome = co_await (channel->async_receive(use_nothrow) || timer.async_wait(use_nothrow));

  if (outcome.index() == 0) {
    auto& [closed, verdict] = std::get<0>(outcome);
    if (!closed && verdict.success) co_return Answer::success(tunnel_info(plan.value()));
    if (!closed) {
      stop_own_frpc(*tunnel, frpc.process);
      co_return Answer::failure("FRP 穿透失败：" + verdict.failure);
    }
    std::string last = copy_of(*last_log);
    stop_own_frpc(*tunnel, frpc.process);
    co_return Answer::failure("frpc 进程异常退出：" + last);
  }
  std::string last = copy_of(*last_log);
  stop_own_frpc(*tunnel, frpc.process);
  co_return Answer::failure("连接 FRP 服务器超时（12秒），请检查服务器 IP、端口与防火墙。\n最后日志：" + last);
}

}  // namespace mirthwick
