#include "app/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "commands/command_table.hpp"
#include "lan_room/host_state.hpp"
#include "runtime/descriptor_limit.hpp"
#include "runtime/thread_with_stack.hpp"
#include "shell/dialog_plugin.hpp"
#include "shell/fs_plugin.hpp"
#include "text/os_error.hpp"
#include "tunnel/tunnel_stop.hpp"

namespace mirthwick {

namespace {

constexpr size_t kStartupStack = 8 * 1024 * 1024;
constexpr const char* kStartupThreadName = "gen-app-context";  // at most 15 characters

std::string one_line(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

}  // namespace

void fatal_stop(std::string_view message) {
  std::fflush(stdout);
  std::string line = one_line(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::_Exit(101);
}

AppBuilder assemble_app(std::shared_ptr<HostState> state) {
  AppBuilder builder;
  builder.plugin(std::make_shared<DialogPlugin>());
  builder.plugin(std::make_shared<FsPlugin>());
  if (!state) state = std::make_shared<HostState>();
  builder.manage(state);
  // The shell knows no room type: the command handler carries the state.
  builder.invoke_handler([state = std::move(state)](std::string_view name, const boost::json::value& args,
                                                    const CallContext& call, Responder respond) {
    return dispatch_command(name, args, CommandContext{ServicesHandle{call.executor, call.assets, call.threads}, state},
                            std::move(respond));
  });
  return builder;
}

AppContext build_context_on_startup_thread(std::span<const EmbeddedFile> files, ContextFactory factory) {
  std::optional<AppContext> context;
  std::string failure;
  // The start-up thread's body: builds the generated application context.
  auto app_context_thread_main = [&] {
    try {
      context = factory(files);
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown failure";
    }
  };
  if (int err = run_on_thread_with_stack(kStartupStack, kStartupThreadName, app_context_thread_main)) {
    fatal_stop("unable to create thread with 8MiB stack: " + os_error_text(err));
  }
  if (!context) fatal_stop("the generated application context failed fatally during its creation: " + failure);
  return std::move(*context);
}

void run_shell(AppBuilder& builder, AppContext context) {
  try {
    builder.run(std::move(context));
  } catch (const std::exception& e) {
    fatal_stop(std::string("error while running the application: ") + e.what());
  }
}

void run() {
  raise_descriptor_limit();
  auto state = std::make_shared<HostState>();
  AppBuilder builder = assemble_app(state);
  AppContext context = build_context_on_startup_thread(embedded_files());
  run_shell(builder, std::move(context));
  end_after_last_window(*state);
}

void end_after_last_window(HostState& state) {
  stop_tunnel(*state.tunnel);
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace mirthwick
