#include "app/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "commands/command_table.hpp"
#include "lan_room/host_state.hpp"
#include "shell/dialog_plugin.hpp"
#include "shell/fs_plugin.hpp"
#include "text/os_error.hpp"
#include "tunnel/tunnel_stop.hpp"

namespace mirthwick {

namespace {

constexpr size_t kStartupStack = 8 * 1024 * 1024;
constexpr const char* kStartupThreadName = "gen-app-context";  // at most 15 characters

struct StartupJob {
  std::span<const EmbeddedFile> files;
  ContextFactory factory;
  std::optional<AppContext> context;
  std::string failure;
};

// The start-up thread's body: builds the generated application context.
void* app_context_thread_main(void* arg) {
  auto* job = static_cast<StartupJob*>(arg);
  pthread_setname_np(pthread_self(), kStartupThreadName);
  try {
    job->context = job->factory(job->files);
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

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
  // The shell knows no room type: the program's state rides in the handler.
  builder.invoke_handler([state = std::move(state)](std::string_view name, const boost::json::value& args,
                                                    const CallContext& call, Responder respond) {
    return dispatch_command(name, args, CommandContext{ServicesHandle{call.executor, call.assets}, state},
                            std::move(respond));
  });
  return builder;
}

AppContext build_context_on_startup_thread(std::span<const EmbeddedFile> files, ContextFactory factory) {
  StartupJob job{files, factory, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int err = pthread_attr_setstacksize(&attr, kStartupStack);
  pthread_t thread;
  if (err == 0) err = pthread_create(&thread, &attr, app_context_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (err != 0) fatal_stop("unable to create thread with 8MiB stack: " + os_error_text(err));
  pthread_join(thread, nullptr);
  if (!job.context) {
    fatal_stop("the generated application context failed fatally during its creation: " + job.failure);
  }
  return std::move(*job.context);
}

void run_shell(AppBuilder& builder, AppContext context) {
  try {
    builder.run(std::move(context));
  } catch (const std::exception& e) {
    fatal_stop(std::string("error while running the application: ") + e.what());
  }
}

void run() {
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
