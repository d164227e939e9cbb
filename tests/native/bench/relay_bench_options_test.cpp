// build/relay_bench run with bad option values: each is refused with one
// line that names the option and the value, exit status 2 and no run. The
// harness and Node paths lead nowhere, so a command line that passes ends
// at the first start ("cannot start", exit 1) and never opens a socket.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string nowhere = "/nonexistent/mirthwick-harness";
const std::string four = "10.231.0.101,10.231.0.102,10.231.0.103,10.231.0.104";

struct BenchRun {
  int status = -1;  // the exit status, or -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// Runs the bench with `options` after its two paths; killed after 10 s, so a
// run that goes on fails the test instead of hanging it.
BenchRun run_bench(const std::vector<std::string>& options) {
  std::vector<std::string> args = {RELAY_BENCH, nowhere, "/nonexistent/node_relay.mjs"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  BenchRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<pollfd> open = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  while (!open.empty() && std::chrono::steady_clock::now() < deadline) {
    if (poll(open.data(), open.size(), 100) <= 0) continue;
    std::vector<pollfd> still_open;
    for (pollfd p : open) {
      if (p.revents) {
        char chunk[4096];
        const ssize_t n = read(p.fd, chunk, sizeof chunk);
        if (n <= 0) continue;  // that pipe has ended
        (p.fd == out[0] ? run.out : run.err).append(chunk, static_cast<std::size_t>(n));
      }
      still_open.push_back({p.fd, POLLIN, 0});
    }
    open = std::move(still_open);
  }
  int status = 0;
  if (!open.empty()) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  close(out[0]);
  close(err[0]);
  if (open.empty() && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

std::string shown(const std::vector<std::string>& options) {
  std::string text;
  for (const auto& o : options) text += (text.empty() ? "" : " ") + ("'" + o + "'");
  return text;
}

struct Refused {
  std::vector<std::string> options;
  std::vector<std::string> named;  // what the line must hold: the option, the value
  // Put after four sources that fit the relay's caps, so that only the bad
  // value can stop the run (rows that give --from have their own).
  bool after_four_sources = true;
};

TEST(RelayBenchOptions, ABadValueIsRefusedWithOneLineThatNamesItAndNoRun) {
  const std::vector<Refused> cases = {
      {{"--from", ""}, {"--from", "\"\""}},
      {{"--from", "10.231.0.101,"}, {"--from", "\"10.231.0.101,\""}},
      {{"--from", ",10.231.0.101"}, {"--from", "\",10.231.0.101\""}},
      {{"--from", "10.231.0.101,,10.231.0.102"}, {"--from", "\"10.231.0.101,,10.231.0.102\""}},
      {{"--from", "bogus"}, {"--from", "\"bogus\""}},
      {{"--from", "10.231.0.101,bogus"}, {"--from", "bogus"}},
      {{"--from", "10.231.0.300"}, {"--from", "\"10.231.0.300\""}},
      {{"--from", "10.231.0.101 "}, {"--from", "\"10.231.0.101 \""}},
      {{"--from", "fe80::1"}, {"--from", "\"fe80::1\""}},
      {{"--from", "10.231.0.101,10.231.0.101"}, {"--from", "10.231.0.101"}},
      {{"--clients", "abc"}, {"--clients", "\"abc\""}},
      {{"--clients", ""}, {"--clients", "\"\""}},
      {{"--clients", "2x"}, {"--clients", "\"2x\""}},
      {{"--clients", "-2"}, {"--clients", "\"-2\""}},
      {{"--clients", "0"}, {"--clients", "\"0\""}},
      {{"--clients", "5"}, {"--clients", "\"5\""}},
      {{"--clients", "99999999999999999999999"}, {"--clients", "\"99999999999999999999999\""}},
      {{"--seconds", "soon"}, {"--seconds", "\"soon\""}},
      {{"--seconds", ""}, {"--seconds", "\"\""}},
      {{"--seconds", "0.5s"}, {"--seconds", "\"0.5s\""}},
      {{"--seconds", "0"}, {"--seconds", "\"0\""}},
      {{"--seconds", "-1"}, {"--seconds", "\"-1\""}},
      {{"--seconds", "nan"}, {"--seconds", "\"nan\""}},
      {{"--seconds", "inf"}, {"--seconds", "\"inf\""}},
      {{"--seconds", "1e9"}, {"--seconds", "\"1e9\""}},
      {{"--size", "1k"}, {"--size", "\"1k\""}},
      {{"--size", "1000"}, {"--size", "\"1000\""}},
      {{"--seconds"}, {"--seconds"}},
      {{"--clients", "2", "--from"}, {"--from"}},
      {{"--seconds", "1", "--seconds", "soon"}, {"--seconds", "\"soon\""}},
      {{"--bogus", "1"}, {"--bogus"}},
      {{"--clients=2"}, {"--clients=2"}},
      {{"extra"}, {"extra"}},
      // The checks after the reader keep their status 2.
      {{"--from", "127.0.0.1"}, {"--from", "loopback"}},
      {{"--clients", "200"}, {"200 clients", "caps"}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    if (c.after_four_sources && std::ranges::find(options, "--from") == options.end()) {
      options.insert(options.begin(), {"--from", four});
    }
    const BenchRun run = run_bench(options);
    const std::string name = shown(options);
    EXPECT_EQ(run.status, 2) << name << ": " << run.err;
    EXPECT_EQ(run.out, "") << name << ": no table";
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << name << ": " << run.err;
    EXPECT_TRUE(run.err.ends_with("\n")) << name;
    for (const auto& part : c.named) EXPECT_NE(run.err.find(part), std::string::npos) << name << ": " << run.err;
  }
}

TEST(RelayBenchOptions, AGoodCommandLineGoesOnToStartTheRelays) {
  const std::vector<std::vector<std::string>> cases = {
      {"--seconds", "0.5", "--clients", "2", "--size", "1024"},
      {"--from", four},
      {"--from", "10.231.0.101", "--clients", "20"},
      {"--seconds", "2.5e0", "--clients", "200", "--size", "16384", "--from", four},
      {"--size", "16384", "--seconds", "3600", "--clients", "20"},
      // run.sh's own --from comes first; a later one takes its place.
      {"--from", four, "--from", "10.231.0.102", "--clients", "2"},
  };
  for (const auto& options : cases) {
    const BenchRun run = run_bench(options);
    EXPECT_EQ(run.status, 1) << shown(options) << ": " << run.err;
    EXPECT_EQ(run.err, "cannot start " + nowhere + "\n") << shown(options);
    EXPECT_EQ(run.out, "") << shown(options);
  }
}

}  // namespace
