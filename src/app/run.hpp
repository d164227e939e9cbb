// The program's start-up: assembles the shell and runs it until the last
// window closes. The steps are also reachable one by one for test builds.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "assets/embedded_files.hpp"
#include "manifest/app_context.hpp"
#include "shell/app_builder.hpp"

namespace mirthwick {

struct HostState;

// The whole start-up; never returns.
[[noreturn]] void run();

// The builder with the two plugins, `state` (a new HostState when null) and
// the command table.
AppBuilder assemble_app(std::shared_ptr<HostState> state = nullptr);

using ContextFactory = AppContext (*)(std::span<const EmbeddedFile>);

// Builds the AppContext with `factory` on a start-up thread with an 8 MiB
// stack; a fatal failure there ends the process (status 101).
AppContext build_context_on_startup_thread(std::span<const EmbeddedFile> files,
                                           ContextFactory factory = &build_app_context);

// Runs the shell; a failure to build the application ends the process
// (status 101). Returns when the last window has closed.
void run_shell(AppBuilder& builder, AppContext context);

// The program's end once its last window has closed: frpc is stopped, so a
// public port does not go on forwarding to whatever listens on 9526 later;
// the rest (a room's listeners and connections) ends with the process.
[[noreturn]] void end_after_last_window(HostState& state);

// One line on the error stream, then exit status 101.
[[noreturn]] void fatal_stop(std::string_view message);

}  // namespace mirthwick
