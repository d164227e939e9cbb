// frpc's configuration file in a shared temporary folder where another user
// has been first: whatever they left at the old fixed name or at the name of
// our folder is neither followed, opened nor written.
#include "tunnel/frpc_config_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "support/frp_standins.hpp"

namespace mirthwick {
namespace {

namespace fs = std::filesystem;

constexpr uid_t other_uid = 65534;
const std::string text = "serverAddr = \"a\"\nserverPort = 7000\n";

// A regular file's text; "" for anything else (a FIFO would hold the reader).
std::string read_file(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct stat lstat_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A temporary folder shared like /tmp (sticky, open to all), named by TMPDIR.
class SharedTemp : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(tmp_, fs::perms::all | fs::perms::sticky_bit);
    const char* old = std::getenv("TMPDIR");
    if (old) old_tmpdir_ = old;
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    if (old_tmpdir_) {
      setenv("TMPDIR", old_tmpdir_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    fs::remove_all(tmp_);
  }

  // Gives `path` (not what it links to) to the other user; false where this
  // user may not.
  bool give_away(const std::string& path) { return lchown(path.c_str(), other_uid, other_uid) == 0; }

  const std::string tmp_ = test::make_temp_folder();
  const std::string own_ = tmp_ + "/mirthwick-" + std::to_string(geteuid());
  const std::string old_path_ = tmp_ + "/mirthwick_frpc.toml";
  const std::string file_ = own_ + "/mirthwick_frpc.toml";
  std::optional<std::string> old_tmpdir_;
};

TEST_F(SharedTemp, TheFileLivesInAFolderOfTheUsersOwn) {
  EXPECT_EQ(frpc_config_folder(), own_);
  auto written = write_frpc_config(text);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(written.value(), file_);
  EXPECT_EQ(read_file(file_), text);
  EXPECT_EQ(lstat_of(own_).st_mode & 07777, 0700u);
  EXPECT_EQ(lstat_of(file_).st_mode & 07777, 0600u);
  EXPECT_TRUE(S_ISREG(lstat_of(file_).st_mode));

  // The next write replaces the text whole and leaves no fresh file behind.
  ASSERT_TRUE(write_frpc_config("second\n").ok());
  EXPECT_EQ(read_file(file_), "second\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(own_), fs::directory_iterator()), 1);

  setenv("TMPDIR", "", 1);
  EXPECT_EQ(frpc_config_folder(), "/tmp/mirthwick-" + std::to_string(geteuid()));
  setenv("TMPDIR", (tmp_ + "/").c_str(), 1);
  EXPECT_EQ(frpc_config_folder(), own_);
}

// What another user (or an old run) left at the old fixed name, or at the
// file's name inside our folder: the write goes on, replaces no outside file
// and opens none of it.
TEST_F(SharedTemp, WhatLiesAtTheOldNameOrTheFilesNameIsLeftAlone) {
  const std::string outside = tmp_ + "/outside";
  struct Case {
    const char* name;
    std::function<bool(const std::string& at)> plant;
    std::string at;
  };
  auto link_to_missing = [&](const std::string& at) { return symlink((outside + "-new").c_str(), at.c_str()) == 0; };
  auto link_to_theirs = [&](const std::string& at) { return symlink(outside.c_str(), at.c_str()) == 0; };
  auto fifo = [&](const std::string& at) { return mkfifo(at.c_str(), 0666) == 0; };
  auto theirs = [&](const std::string& at) {
    std::ofstream(at) << "their text";
    return chmod(at.c_str(), 0644) == 0 && give_away(at);
  };
  const Case cases[] = {
      {"link to a missing file, old name", link_to_missing, old_path_},
      {"link to another user's file, old name", link_to_theirs, old_path_},
      {"FIFO, old name", fifo, old_path_},
      {"another user's file, old name", theirs, old_path_},
      {"link to another user's file, in our folder", link_to_theirs, file_},
      {"FIFO, in our folder", fifo, file_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(own_);
    fs::remove(old_path_);
    fs::remove(outside + "-new");
    { std::ofstream(outside) << "their text"; }
    if (!give_away(outside)) GTEST_SKIP() << "cannot give a file to uid " << other_uid;
    if (c.at == file_) ASSERT_EQ(mkdir(own_.c_str(), 0700), 0);
    ASSERT_TRUE(c.plant(c.at));
    const struct stat before = lstat_of(c.at);
    // A writer's open of the FIFO would find this reader and go through:
    // the FIFO then holds what was written.
    int reader = S_ISFIFO(before.st_mode) ? open(c.at.c_str(), O_RDONLY | O_NONBLOCK) : -1;

    auto written = write_frpc_config(text);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(read_file(file_), text);
    EXPECT_TRUE(S_ISREG(lstat_of(file_).st_mode));
    EXPECT_EQ(read_file(outside), "their text");
    EXPECT_FALSE(fs::exists(outside + "-new"));
    if (reader >= 0) {
      char byte;
      EXPECT_LE(read(reader, &byte, 1), 0) << "the FIFO was written to";
      close(reader);
    }
    if (c.at == old_path_) {
      const struct stat after = lstat_of(old_path_);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_mode, before.st_mode);
      if (S_ISREG(after.st_mode)) EXPECT_EQ(read_file(old_path_), "their text");
    }
  }
}

// A folder at our folder's name that is not ours alone is refused with the
// reason, and nothing is written into it or through it.
TEST_F(SharedTemp, AForeignOrLooseFolderIsRefused) {
  const std::string elsewhere = tmp_ + "/elsewhere";
  struct Case {
    const char* name;
    std::function<bool()> plant;
    std::string reason;
    std::string written_into;  // the folder a faulty write would land in
  };
  const std::string not_real = own_ + " 不是真实的文件夹";
  const Case cases[] = {
      {"link to a folder of ours",
       [&] { return mkdir(elsewhere.c_str(), 0700) == 0 && symlink(elsewhere.c_str(), own_.c_str()) == 0; }, not_real,
       elsewhere},
      {"FIFO", [&] { return mkfifo(own_.c_str(), 0666) == 0; }, not_real, ""},
      {"another user's file", [&] { std::ofstream(own_) << "x"; return give_away(own_); }, not_real, ""},
      {"another user's folder", [&] { return mkdir(own_.c_str(), 0700) == 0 && give_away(own_); },
       own_ + " 不属于当前用户", own_},
      {"our folder open to the group", [&] { return mkdir(own_.c_str(), 0700) == 0 && chmod(own_.c_str(), 0750) == 0; },
       own_ + " 允许其他用户访问", own_},
      {"our folder open to others", [&] { return mkdir(own_.c_str(), 0700) == 0 && chmod(own_.c_str(), 0701) == 0; },
       own_ + " 允许其他用户访问", own_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(own_);
    fs::remove_all(elsewhere);
    if (!c.plant()) GTEST_SKIP() << "cannot give a file to uid " << other_uid;
    // Holds both ends of a FIFO, so that a faulty open would not wait.
    int holder = S_ISFIFO(lstat_of(own_).st_mode) ? open(own_.c_str(), O_RDWR | O_NONBLOCK) : -1;

    auto written = write_frpc_config(text);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), c.reason);
    if (!c.written_into.empty()) {
      EXPECT_EQ(std::distance(fs::directory_iterator(c.written_into), fs::directory_iterator()), 0);
    }
    if (holder >= 0) close(holder);
  }

  fs::remove_all(own_);
  setenv("TMPDIR", (tmp_ + "/missing").c_str(), 1);
  auto missing = write_frpc_config(text);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace mirthwick
