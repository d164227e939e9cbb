#include "tunnel/frpc_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <boost/asio/io_context.hpp>

#include "support/frp_standins.hpp"
#include "tunnel/public_tunnel.hpp"

namespace mirthwick {
namespace {

namespace fs = std::filesystem;

std::string read_all(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return out;
}

int reap(const StartedFrpc& p) {
  int status = 0;
  waitpid(p.process->pid(), &status, 0);
  return status;
}

TEST(FrpcProcess, ChildGetsOnlyTheThreeStandardStreams) {
  int held = open("/dev/null", O_RDONLY);  // like a listener of the room: without close-on-exec
  auto started = start_frpc_process("/bin/ls", {"/proc/self/fd"});
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_EQ(read_all(started.value().output_fd), "0\n1\n2\n3\n");  // 3: ls's own listing
  close(started.value().errors_fd);
  reap(started.value());
  close(held);
}

// The process state letter of `pid` ('Z' for a zombie), or 0 once it is gone.
// Read with read(2): a process reaped between the open and the read fails
// the read with ESRCH, which a stream would throw on.
char process_state(pid_t pid) {
  std::string text;
  int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[512];
    ssize_t n = 0;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(fd);
  }
  auto close_paren = text.rfind(')');
  return close_paren == std::string::npos || close_paren + 2 >= text.size() ? 0 : text[close_paren + 2];
}

// Whether `pid` disappears (killed and reaped by the program) within 5 s.
bool ends_and_is_reaped(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    if (process_state(pid) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(FrpcProcess, AKilledProcessIsReapedAndASecondKillSignalsNothing) {
  auto started = start_frpc_process("/bin/sleep", {"30"});
  ASSERT_TRUE(started.ok()) << started.error();
  close(started.value().output_fd);
  close(started.value().errors_fd);
  started.value().process->kill();
  started.value().process->kill();
  EXPECT_TRUE(ends_and_is_reaped(started.value().process->pid())) << "no zombie of the killed process remains";
}

TEST(FrpcProcess, BareNameIsTheFileInTheWorkingDirectoryNeverAPathSearch) {
  EXPECT_EQ(program_to_execute("frpc"), "./frpc");
  EXPECT_EQ(program_to_execute("frpc.exe"), "./frpc.exe");
  EXPECT_EQ(program_to_execute("/usr/bin/frpc"), "/usr/bin/frpc");
  EXPECT_EQ(program_to_execute("lib/libfrpc.so"), "lib/libfrpc.so");

  auto old = fs::current_path();
  std::string dir = test::make_temp_folder();
  fs::current_path(dir);
  {
    std::ofstream("frpc") << "#!/bin/sh\necho \"this folder's frpc $1 $2\"\necho oops >&2\n";
  }
  fs::permissions("frpc", fs::perms::owner_all);
  auto here = start_frpc_process("frpc", {"-c", "x.toml"});
  auto sh = start_frpc_process("sh", {"-c", "echo found on PATH"});  // /bin/sh exists, ./sh does not
  if (here.ok()) {
    EXPECT_EQ(read_all(here.value().output_fd), "this folder's frpc -c x.toml\n");
    EXPECT_EQ(read_all(here.value().errors_fd), "oops\n");
    reap(here.value());
  }
  fs::current_path(old);
  fs::remove_all(dir);

  ASSERT_TRUE(here.ok()) << here.error();
  ASSERT_FALSE(sh.ok());
  EXPECT_EQ(sh.error(), "No such file or directory (os error 2)");
}

TEST(FrpcProcess, AStartThatFailsGivesTheSystemsText) {
  auto missing = start_frpc_process("/nonexistent/frpc", {});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  // Neither a folder nor a FIFO or a device is started, and none is waited on.
  std::string dir = test::make_temp_folder();
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0700), 0);
  for (const std::string& program : {std::string("/tmp"), dir + "/fifo", std::string("/dev/null")}) {
    auto refused = start_frpc_process(program, {});
    ASSERT_FALSE(refused.ok()) << program;
    EXPECT_EQ(refused.error(), "Permission denied (os error 13)") << program;
  }
  fs::remove_all(dir);
}

TEST(FrpcProcess, OutputThatCannotBeTakenStopsTheFrpcJustStarted) {
  auto started = start_frpc_process("/bin/sleep", {"60"});
  ASSERT_TRUE(started.ok()) << started.error();
  StartedFrpc frpc = started.value();
  close(frpc.output_fd);
  frpc.output_fd = -1;  // no standard output stream to read
  boost::asio::io_context io;
  EXPECT_FALSE(take_frpc_output(io.get_executor(), frpc).has_value());
  EXPECT_TRUE(ends_and_is_reaped(frpc.process->pid()));
}

}  // namespace
}  // namespace mirthwick
