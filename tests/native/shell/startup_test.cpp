// Start-up: the context is built on its own thread with an 8 MiB stack, and
// a failure there ends the process with status 101 after one line.
#include <gtest/gtest.h>

#include <pthread.h>

#include <stdexcept>
#include <string>

#include "app/run.hpp"

namespace mirthwick {
namespace {

// Builds the context on the start-up thread with a factory swapped in, to see which thread it runs
// on and what a failure does. recording_factory() runs on that thread and leaves what it saw in
// these globals; the first test reads them once the call has returned. The death tests use a
// factory that throws, and then fatal_stop() directly.
std::string seen_name;
size_t seen_stack = 0;
bool seen_other_thread = false;
pthread_t main_thread;

AppContext recording_factory(std::span<const EmbeddedFile> files) {
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  seen_name = name;
  pthread_attr_t attr;
  pthread_getattr_np(pthread_self(), &attr);
  pthread_attr_getstacksize(&attr, &seen_stack);
  pthread_attr_destroy(&attr);
  seen_other_thread = !pthread_equal(pthread_self(), main_thread);
  return build_app_context(files);
}

AppContext failing_factory(std::span<const EmbeddedFile>) {
  throw std::invalid_argument("invalid semantic version \"1.3\": expected major.minor.patch");
}

TEST(Startup, ContextIsBuiltOnANamedThreadWithAnEightMiBStack) {
  // Set before the call, since the factory compares its own thread with it.
  main_thread = pthread_self();
  AppContext ctx = build_context_on_startup_thread(embedded_files(), &recording_factory);
  EXPECT_EQ(ctx.product_name, "Mirthwick");
  EXPECT_TRUE(seen_other_thread);
  // At 15 characters this just fits Linux's limit of 16 bytes with the NUL.
  EXPECT_EQ(seen_name, "gen-app-context");
  EXPECT_GE(seen_stack, 8u * 1024 * 1024);
  EXPECT_LT(seen_stack, 9u * 1024 * 1024);
}

TEST(StartupDeathTest, FailedContextExitsWith101AfterOneLine) {
  // This style starts the test program afresh for the death test instead of carrying on from a
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(build_context_on_startup_thread(embedded_files(), &failing_factory), testing::ExitedWithCode(101),
              "^the generated application context failed fatally during its creation: [^\n]*\n$");
}

TEST(StartupDeathTest, FatalStopWritesOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(fatal_stop("first\nsecond"), testing::ExitedWithCode(101), "^first second\n$");
}

}  // namespace
}  // namespace mirthwick
