// What the window manager is told to offer, from the window's switches.
#include <gtest/gtest.h>

#include "shell/window_switches.hpp"

namespace mirthwick {
namespace {

TEST(WindowSwitches, FunctionsFollowTheSwitches) {
  struct Row {
    std::map<std::string, bool, std::less<>> switches;
    int functions;
  };
  const int all = GDK_FUNC_MOVE | GDK_FUNC_RESIZE | GDK_FUNC_MINIMIZE | GDK_FUNC_MAXIMIZE | GDK_FUNC_CLOSE;
  const Row rows[] = {
      {{}, all},
      {{{"maximizable", false}}, all & ~GDK_FUNC_MAXIMIZE},
      {{{"minimizable", false}}, all & ~GDK_FUNC_MINIMIZE},
      {{{"closable", false}}, all & ~GDK_FUNC_CLOSE},
      // A window the user cannot resize cannot be maximised either.
      {{{"resizable", false}}, all & ~GDK_FUNC_RESIZE & ~GDK_FUNC_MAXIMIZE},
  };
  for (const Row& row : rows) {
    WindowConfig config;
    config.switches = row.switches;
    EXPECT_EQ(window_functions(config), row.functions) << row.switches.size();
  }
  // The manifest's window: everything on.
  EXPECT_EQ(window_functions(*build_app_context({}).window("main")), all);
}

}  // namespace
}  // namespace mirthwick
