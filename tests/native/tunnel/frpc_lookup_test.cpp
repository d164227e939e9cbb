#include "tunnel/frpc_lookup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "support/frp_standins.hpp"

namespace mirthwick {
namespace {

namespace fs = std::filesystem;

const std::string not_found = "未找到内置穿透组件 libfrpc.so（已搜索目录: ";

// A temporary working directory for one test; the old one comes back after.
class LookupFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = test::make_temp_folder();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
    std::ofstream(path) << "x";
  }
  std::string maps(const std::string& text) {
    std::ofstream(dir_ + "/maps", std::ios::binary) << text;
    return dir_ + "/maps";
  }
  FrpcSearch search(std::string maps_path, std::optional<std::string> library_path = std::nullopt) {
    return FrpcSearch{std::move(maps_path), std::move(library_path)};
  }

  fs::path old_;
  std::string dir_;
};

TEST_F(LookupFolder, NothingReadableAndNothingFound) {
  auto found = locate_frpc(search(dir_ + "/no-maps"));
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error(), not_found + "[]）");
}

TEST_F(LookupFolder, MappedLibraryFoldersAreListedOnceInTheirOrder) {
  std::string text =
      "7f01-7f02 r-xp 00000000 08:01 11   /opt/game/app/lib/libone.so   \n"
      "7f02-7f03 r--p 00000000 08:01 12   /data/app/pkg/lib/arm64/libtwo.so\r\n"
      "7f03-7f04 r-xp 00000000 08:01 11   /opt/game/app/lib/libone.so\n"
      "7f04-7f05 r-xp 00000000 08:01 13   /usr/lib/libc.so\n"
      "7f05-7f06 r-xp 00000000 08:01 14   /usr/lib/app.so\n"
      "7f06-7f07 rw-p 00000000 00:00 0    [heap]\n"
      "7f07-7f08 r-xp 00000000 08:01 15   /x/app/we\"ird\\dir/libz.so";
  auto found = locate_frpc(search(maps(text)));
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error(),
            not_found + R"(["/opt/game/app/lib", "/data/app/pkg/lib/arm64", "/x/app/we\"ird\\dir"])" + "）");
}

TEST_F(LookupFolder, LibraryBesideAMappedApplicationLibraryWins) {
  touch(dir_ + "/app/lib/libfrpc.so");
  touch("frpc");
  auto found = locate_frpc(search(maps("7f-8f r-xp 0 0 0 " + dir_ + "/app/lib/libgame.so\n"), dir_ + "/nothing"));
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_EQ(found.value(), dir_ + "/app/lib/libfrpc.so");
}

TEST_F(LookupFolder, LibraryPathPiecesAreTakenUntrimmedAndEmptyMeansHere) {
  touch("libfrpc.so");
  touch(dir_ + "/lib/libfrpc.so");
  struct Case {
    const char* name;
    std::string value;
    std::string found;
  } cases[] = {
      {"empty value", "", "libfrpc.so"},
      {"two colons", "/nowhere::/also", "libfrpc.so"},
      {"colon at the end", "/nowhere:", "libfrpc.so"},
      {"a folder that holds it", "/nowhere:" + dir_ + "/lib", dir_ + "/lib/libfrpc.so"},
      {"folder with a trailing slash", dir_ + "/lib/", dir_ + "/lib/libfrpc.so"},
      {"a blank is part of the folder", " " + dir_ + "/lib", "frpc.exe"},
      {"not UTF-8", "\xff:" + dir_ + "/lib", "frpc.exe"},
  };
  touch("frpc.exe");
  for (const auto& c : cases) {
    auto found = locate_frpc(search(dir_ + "/no-maps", c.value));
    ASSERT_TRUE(found.ok()) << c.name;
    EXPECT_EQ(found.value(), c.found) << c.name;
  }
}

TEST_F(LookupFolder, FixedNamesInOrderAndRelative) {
  fs::create_directory("frpc");  // a directory counts
  EXPECT_EQ(locate_frpc(search(dir_ + "/no-maps")).value(), "frpc");
  touch("frpc.exe");
  EXPECT_EQ(locate_frpc(search(dir_ + "/no-maps")).value(), "frpc.exe");
}

TEST_F(LookupFolder, AMapsFileThatIsAFifoIsSkippedWithoutWaiting) {
  ASSERT_EQ(mkfifo((dir_ + "/maps").c_str(), 0600), 0);
  touch("frpc.exe");
  auto lookup = std::async(std::launch::async, [&] { return locate_frpc(search(dir_ + "/maps")); });
  bool answered = lookup.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!answered) close(open((dir_ + "/maps").c_str(), O_WRONLY | O_NONBLOCK));  // lets a waiting open go
  EXPECT_TRUE(answered) << "the lookup waited on the FIFO";
  EXPECT_EQ(lookup.get().value(), "frpc.exe");
}

}  // namespace
}  // namespace mirthwick
