// frpc's configuration file in a shared temporary folder where another user
// has been first: whatever they left at the old fixed name, at the name of
// our folder or in it is neither followed, opened nor written, and the file
// goes into a folder of our own all the same. Each case runs as the user
// running the tests and, where that is root, again in a child that has
// dropped to a user who is not, for whom another user's folder cannot even
// be opened.
#include "tunnel/frpc_config_file.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "runtime/unique_fd.hpp"
#include "support/frp_standins.hpp"
#include "support/kept_variables.hpp"

namespace mirthwick {
namespace {

namespace fs = std::filesystem;

constexpr uid_t other_uid = 65534;   // owns what another user left
constexpr uid_t writer_uid = 65533;  // a user who is not root, in a child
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

// Who writes the file: the user running the tests, and where that is root,
// a user who is not.
std::vector<uid_t> writers() {
  if (geteuid() == 0) return {geteuid(), writer_uid};
  return {geteuid()};
}

// write_frpc_config(text) as `uid`: here where that is who runs the tests,
// else in a child that drops its groups, group and user to `uid` and gives
// its outcome back through a pipe ("+path" or "-reason").
Outcome<std::string> write_as(uid_t uid, std::string_view text) {
  if (uid == geteuid()) return write_frpc_config(text);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return Outcome<std::string>::failure("no pipe for the child");
  UniqueFd reader(ends[0]);
  UniqueFd report_end(ends[1]);
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(2);
    auto written = write_frpc_config(text);
    _exit(write_all(report_end.get(), written ? "+" + written.value() : "-" + written.error()) == 0 ? 0 : 3);
  }
  report_end = UniqueFd();
  std::string report;
  if (pid > 0) read_to_end(reader.get(), 1 << 16, report);
  int status = -1;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || status != 0 || report.empty()) {
    ADD_FAILURE() << "the child as uid " << uid << " gave no outcome (status " << status << ")";
    return Outcome<std::string>::failure("no outcome from the child");
  }
  if (report[0] == '+') return Outcome<std::string>::success(report.substr(1));
  return Outcome<std::string>::failure(report.substr(1));
}

// Gives `path` (not what it links to) to `uid`; false where this user may
// not.
bool give(const std::string& path, uid_t uid) {
  return lchown(path.c_str(), uid, uid == geteuid() ? getegid() : uid) == 0;
}

// A folder at `at` with `mode`, given to `owner`; false where this user may
// not.
bool plant_folder(const std::string& at, mode_t mode, uid_t owner) {
  return mkdir(at.c_str(), 0700) == 0 && chmod(at.c_str(), mode) == 0 && give(at, owner);
}

// The file written as `uid` at `path`: a regular file of theirs (0600) with
// the text, in a folder of theirs (0700).
void expect_own_file(const std::string& path, uid_t uid) {
  const struct stat folder = lstat_of(fs::path(path).parent_path());
  EXPECT_TRUE(S_ISDIR(folder.st_mode));
  EXPECT_EQ(folder.st_mode & 07777, 0700u);
  EXPECT_EQ(folder.st_uid, uid);
  const struct stat file = lstat_of(path);
  EXPECT_TRUE(S_ISREG(file.st_mode));
  EXPECT_EQ(file.st_mode & 07777, 0600u);
  EXPECT_EQ(file.st_uid, uid);
  EXPECT_EQ(read_file(path), text);
}

// A temporary folder shared like /tmp (sticky, open to all), named by TMPDIR,
// with no runtime folder.
class SharedTemp : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(tmp_, fs::perms::all | fs::perms::sticky_bit);
    setenv("TMPDIR", tmp_.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override { fs::remove_all(tmp_); }

  // Leaves the shared folder empty for the next case.
  void empty_shared() {
    for (const auto& entry : fs::directory_iterator(tmp_)) fs::remove_all(entry.path());
  }

  // Gives `path` to the other user; false where this user may not.
  bool give_away(const std::string& path) { return give(path, other_uid); }

  std::string own_of(uid_t uid) const { return tmp_ + "/mirthwick-" + std::to_string(uid); }

  test::KeptVariables kept_{"TMPDIR", "XDG_RUNTIME_DIR"};
  const std::string tmp_ = test::make_temp_folder();
  const std::string own_ = own_of(geteuid());
  const std::string old_path_ = tmp_ + "/mirthwick_frpc.toml";
  const std::string file_ = own_ + "/mirthwick_frpc.toml";
};

TEST_F(SharedTemp, TheFileLivesInAFolderOfTheUsersOwn) {
  EXPECT_EQ(frpc_config_folders().temporary, own_);
  EXPECT_EQ(frpc_config_folders().runtime, std::nullopt);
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
  EXPECT_EQ(frpc_config_folders().temporary, "/tmp/mirthwick-" + std::to_string(geteuid()));
  setenv("TMPDIR", (tmp_ + "/").c_str(), 1);
  EXPECT_EQ(frpc_config_folders().temporary, own_);
  setenv("XDG_RUNTIME_DIR", "/run/user/7/", 1);
  EXPECT_EQ(frpc_config_folders().runtime, "/run/user/7/mirthwick");
  setenv("XDG_RUNTIME_DIR", "run/user/7", 1);
  EXPECT_EQ(frpc_config_folders().runtime, std::nullopt);
  setenv("XDG_RUNTIME_DIR", "", 1);
  EXPECT_EQ(frpc_config_folders().runtime, std::nullopt);
}

// The runtime folder holds the file where it can be had; where it cannot,
// the temporary folder does.
TEST_F(SharedTemp, TheRuntimeFolderComesFirstElseTheTemporaryOne) {
  const std::string runtime = tmp_ + "/runtime";
  const std::string runtime_own = runtime + "/mirthwick";
  auto runtime_of = [&](uid_t uid) { return mkdir(runtime.c_str(), 0700) == 0 && give(runtime, uid); };
  struct Case {
    const char* name;
    std::optional<std::string> variable;  // XDG_RUNTIME_DIR
    std::function<bool(uid_t writer)> plant;
    bool in_runtime;
  };
  const Case cases[] = {
      {"a runtime folder of the user's", runtime, runtime_of, true},
      {"no XDG_RUNTIME_DIR", std::nullopt, runtime_of, false},
      // Named from the working folder (the shared one), it would be found.
      {"a relative XDG_RUNTIME_DIR", "runtime", runtime_of, false},
      {"a missing runtime folder", runtime, [](uid_t) { return true; }, false},
      {"another user's folder at the runtime folder's mirthwick", runtime,
       [&](uid_t uid) { return runtime_of(uid) && mkdir(runtime_own.c_str(), 0700) == 0 && give_away(runtime_own); },
       false},
  };
  struct BackTo {
    fs::path working;
    ~BackTo() { fs::current_path(working); }
  } back{fs::current_path()};
  fs::current_path(tmp_);
  for (uid_t uid : writers()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", written as uid " + std::to_string(uid));
      empty_shared();
      if (!c.plant(uid)) GTEST_SKIP() << "cannot give a folder to uid " << other_uid;
      if (c.variable) {
        setenv("XDG_RUNTIME_DIR", c.variable->c_str(), 1);
      } else {
        unsetenv("XDG_RUNTIME_DIR");
      }

      auto written = write_as(uid, text);
      ASSERT_TRUE(written.ok()) << written.error();
      EXPECT_EQ(written.value(), (c.in_runtime ? runtime_own : own_of(uid)) + "/mirthwick_frpc.toml");
      expect_own_file(written.value(), uid);
      if (!c.in_runtime) EXPECT_TRUE(!fs::exists(runtime_own) || fs::is_empty(runtime_own));
    }
  }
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

// Whatever holds our folder's name that is not a folder of ours alone stays
// exactly as it is, and the file goes into a fresh folder of ours beside it.
TEST_F(SharedTemp, ATakenFolderNameGetsAFreshFolderBesideIt) {
  const std::string elsewhere = tmp_ + "/elsewhere";
  struct Case {
    const char* name;
    std::function<bool(const std::string& at, uid_t writer)> plant;
  };
  const Case cases[] = {
      {"another user's link to a folder of the user's",
       [&](const std::string& at, uid_t writer) {
         return plant_folder(elsewhere, 0700, writer) && symlink(elsewhere.c_str(), at.c_str()) == 0 && give_away(at);
       }},
      {"another user's FIFO",
       [&](const std::string& at, uid_t) { return mkfifo(at.c_str(), 0666) == 0 && give_away(at); }},
      {"another user's file",
       [&](const std::string& at, uid_t) {
         std::ofstream(at) << "their text";
         return chmod(at.c_str(), 0644) == 0 && give_away(at);
       }},
      {"another user's folder", [](const std::string& at, uid_t) { return plant_folder(at, 0700, other_uid); }},
      {"the user's folder open to the group", [](const std::string& at, uid_t w) { return plant_folder(at, 0770, w); }},
      {"the user's folder open to others", [](const std::string& at, uid_t w) { return plant_folder(at, 0701, w); }},
  };
  for (uid_t uid : writers()) {
    const std::string at = own_of(uid);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", written as uid " + std::to_string(uid));
      empty_shared();
      if (!c.plant(at, uid)) GTEST_SKIP() << "cannot give a file to uid " << other_uid;
      const struct stat before = lstat_of(at);
      // Holds both ends of a FIFO, so that a faulty open would not wait.
      int holder = S_ISFIFO(before.st_mode) ? open(at.c_str(), O_RDWR | O_NONBLOCK) : -1;

      auto written = write_as(uid, text);
      ASSERT_TRUE(written.ok()) << written.error();
      const std::string fresh = fs::path(written.value()).parent_path();
      EXPECT_EQ(fs::path(fresh).parent_path(), tmp_);
      EXPECT_EQ(fresh.rfind(at + "-", 0), 0u) << fresh;
      EXPECT_EQ(fresh.size(), at.size() + 7) << fresh;
      EXPECT_EQ(written.value(), fresh + "/mirthwick_frpc.toml");
      expect_own_file(written.value(), uid);

      const struct stat after = lstat_of(at);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_mode, before.st_mode);
      if (S_ISREG(after.st_mode)) EXPECT_EQ(read_file(at), "their text");
      if (S_ISDIR(after.st_mode)) EXPECT_TRUE(fs::is_empty(at));
      if (S_ISLNK(after.st_mode)) EXPECT_TRUE(fs::is_empty(elsewhere));
      if (holder >= 0) {
        char byte;
        EXPECT_LE(read(holder, &byte, 1), 0) << "the FIFO was written to";
        close(holder);
      }
    }
  }
}

// The entries beside `at` in `dir` named "<at>-" and more, but for
// `planted`.
std::vector<std::string> fallbacks_beside(const std::string& dir, const std::string& at,
                                          const std::vector<std::string>& planted) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string path = entry.path().string();
    if (path.rfind(at + "-", 0) == 0 && std::find(planted.begin(), planted.end(), path) == planted.end()) {
      found.push_back(path);
    }
  }
  return found;
}

// Five starts while another user holds the folder's name leave one folder
// beside it, used by all five: a folder of the user's alone named like a
// fresh one ("<name>-" and six letters or digits) is used again, whether an
// earlier start made it or it was there before; of two, the first by name.
// What only looks like one is passed over and left exactly as it is.
TEST_F(SharedTemp, OneFolderBesideATakenNameServesEveryStart) {
  const std::string elsewhere = tmp_ + "/elsewhere";
  using Plant = std::function<bool(const std::string& at, uid_t writer)>;
  auto folder = [](mode_t mode, bool own) -> Plant {
    return [=](const std::string& at, uid_t writer) { return plant_folder(at, mode, own ? writer : other_uid); };
  };
  auto link_to_own = [&](bool own) -> Plant {
    return [=](const std::string& at, uid_t writer) {
      return (fs::exists(elsewhere) || plant_folder(elsewhere, 0700, writer)) &&
             symlink(elsewhere.c_str(), at.c_str()) == 0 && give(at, own ? writer : other_uid);
    };
  };
  const Plant fifo = [](const std::string& at, uid_t) { return mkfifo(at.c_str(), 0666) == 0 && give(at, other_uid); };
  const Plant file = [](const std::string& at, uid_t) {
    std::ofstream(at) << "their text";
    return chmod(at.c_str(), 0644) == 0 && give(at, other_uid);
  };
  struct Entry {
    std::string suffix;  // after the taken name
    Plant plant;
  };
  struct Case {
    const char* name;
    std::vector<Entry> planted;
    std::optional<std::string> used;  // the planted entry that holds the file; else a fresh folder
  };
  const Case cases[] = {
      {"nothing beside the name", {}, std::nullopt},
      {"a folder of the user's", {{"-Ab3xY9", folder(0700, true)}}, "-Ab3xY9"},
      {"another user's folder", {{"-AAAAAA", folder(0700, false)}}, std::nullopt},
      {"another user's folder open to all", {{"-AAAAAA", folder(0755, false)}}, std::nullopt},
      {"the user's link to a folder of the user's", {{"-AAAAAA", link_to_own(true)}}, std::nullopt},
      {"another user's link to a folder of the user's", {{"-AAAAAA", link_to_own(false)}}, std::nullopt},
      {"another user's file", {{"-AAAAAA", file}}, std::nullopt},
      {"another user's FIFO", {{"-AAAAAA", fifo}}, std::nullopt},
      {"the user's folder open to others", {{"-AAAAAA", folder(0755, true)}}, std::nullopt},
      {"the user's folder open to the group", {{"-AAAAAA", folder(0770, true)}}, std::nullopt},
      {"the user's folder closed to the user", {{"-AAAAAA", folder(0500, true)}}, std::nullopt},
      {"the user's folder with a longer suffix", {{"-AAAAAAA", folder(0700, true)}}, std::nullopt},
      {"the user's folder with a shorter suffix", {{"-AAAAA", folder(0700, true)}}, std::nullopt},
      {"the user's folder with a dot in the suffix", {{"-AAA.AA", folder(0700, true)}}, std::nullopt},
      {"the user's folder named for another uid", {{"5-AAAAAA", folder(0700, true)}}, std::nullopt},
      {"lookalikes, then a folder of the user's",
       {{"-AAAAAA", fifo},
        {"-BBBBBB", folder(0700, false)},
        {"-CCCCCC", link_to_own(true)},
        {"-DDDDDD", folder(0770, true)},
        {"-EEEEEE", file},
        {"-zzzzzz", folder(0700, true)}},
       "-zzzzzz"},
      {"two folders of the user's", {{"-Bbbbbb", folder(0700, true)}, {"-Aaaaaa", folder(0700, true)}}, "-Aaaaaa"},
  };
  for (uid_t uid : writers()) {
    const std::string at = own_of(uid);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", written as uid " + std::to_string(uid));
      empty_shared();
      if (!plant_folder(at, 0700, other_uid)) GTEST_SKIP() << "cannot give a folder to uid " << other_uid;
      std::vector<std::string> planted;
      std::vector<struct stat> before;
      std::vector<int> holders;  // both ends of each FIFO, so that a faulty open would not wait
      for (const auto& e : c.planted) {
        planted.push_back(at + e.suffix);
        ASSERT_TRUE(e.plant(planted.back(), uid)) << planted.back();
        before.push_back(lstat_of(planted.back()));
        holders.push_back(S_ISFIFO(before.back().st_mode) ? open(planted.back().c_str(), O_RDWR | O_NONBLOCK) : -1);
      }

      std::optional<std::string> first;
      for (int start = 0; start < 5; ++start) {
        auto written = write_as(uid, text);
        ASSERT_TRUE(written.ok()) << written.error();
        if (!first) first = written.value();
        EXPECT_EQ(written.value(), *first) << "start " << start;
      }
      const std::string used = fs::path(*first).parent_path();
      if (c.used) {
        EXPECT_EQ(used, at + *c.used);
      } else {
        EXPECT_EQ(used.rfind(at + "-", 0), 0u) << used;
        EXPECT_EQ(used.size(), at.size() + 7) << used;
        EXPECT_EQ(std::find(planted.begin(), planted.end(), used), planted.end()) << used;
      }
      EXPECT_EQ(*first, used + "/mirthwick_frpc.toml");
      expect_own_file(*first, uid);
      EXPECT_EQ(std::distance(fs::directory_iterator(used), fs::directory_iterator()), 1);
      const auto fresh = fallbacks_beside(tmp_, at, planted);
      EXPECT_EQ(fresh.size(), c.used ? 0u : 1u) << testing::PrintToString(fresh);
      EXPECT_TRUE(fs::is_empty(at));

      for (std::size_t i = 0; i < planted.size(); ++i) {
        if (planted[i] == used) continue;
        SCOPED_TRACE(planted[i]);
        const struct stat after = lstat_of(planted[i]);
        EXPECT_EQ(after.st_ino, before[i].st_ino);
        EXPECT_EQ(after.st_uid, before[i].st_uid);
        EXPECT_EQ(after.st_mode, before[i].st_mode);
        if (S_ISREG(after.st_mode)) EXPECT_EQ(read_file(planted[i]), "their text");
        if (S_ISDIR(after.st_mode)) EXPECT_TRUE(fs::is_empty(planted[i]));
        if (S_ISLNK(after.st_mode)) EXPECT_TRUE(fs::is_empty(elsewhere));
        if (holders[i] >= 0) {
          char byte;
          EXPECT_LE(read(holders[i], &byte, 1), 0) << "the FIFO was written to";
          close(holders[i]);
        }
      }
    }
  }
}

// Where no folder can be made, the text names the folder and the reason:
// for a name that is taken, why it is refused and why no folder could be
// made beside it.
TEST_F(SharedTemp, WhereNoFolderCanBeMadeTheTextNamesItAndWhy) {
  const std::string missing = tmp_ + "/missing";
  const std::string closed = tmp_ + "/closed";  // open to all, writable by root alone
  using Plant = std::function<bool(const std::string& at, uid_t writer)>;
  // The closed TMPDIR, with what `taken` puts at the writer's name.
  auto closed_with = [&](Plant taken) {
    return [&, taken](uid_t writer) {
      const std::string at = closed + "/mirthwick-" + std::to_string(writer);
      return mkdir(closed.c_str(), 0755) == 0 && taken(at, writer) && chmod(closed.c_str(), 0555) == 0;
    };
  };
  const std::string denied = "Permission denied (os error 13)";
  auto nothing_beside = [&](std::string refused) {
    return [=](const std::string& at) { return at + refused + "; " + at + "-XXXXXX: " + denied; };
  };
  struct Case {
    const char* name;
    std::function<bool(uid_t writer)> plant;
    std::string tmpdir;
    bool as_root;  // whether root meets the failure too
    std::function<std::string(const std::string& at)> reason;  // for `at`, "<TMPDIR>/mirthwick-<uid>"
    std::optional<std::string> runtime = std::nullopt;          // XDG_RUNTIME_DIR
  };
  const Case cases[] = {
      {"a missing TMPDIR", [](uid_t) { return true; }, missing, true,
       [](const std::string& at) { return at + ": No such file or directory (os error 2)"; }},
      // Only the temporary road's failure is told.
      {"a missing TMPDIR and a missing runtime folder", [](uid_t) { return true; }, missing, true,
       [](const std::string& at) { return at + ": No such file or directory (os error 2)"; }, missing},
      {"a TMPDIR the user may not write", closed_with([](const std::string&, uid_t) { return true; }), closed, false,
       [&](const std::string& at) { return at + ": " + denied; }},
      {"... with another user's folder at the name",
       closed_with([](const std::string& at, uid_t) { return plant_folder(at, 0700, other_uid); }), closed, false,
       nothing_beside(": " + denied)},
      {"... with another user's folder open to all at the name",
       closed_with([](const std::string& at, uid_t) { return plant_folder(at, 0755, other_uid); }), closed, false,
       nothing_beside(" 不属于当前用户")},
      {"... with a link at the name",
       closed_with([](const std::string& at, uid_t) { return symlink("/", at.c_str()) == 0; }), closed, false,
       nothing_beside(" 不是真实的文件夹")},
      {"... with the user's folder open to the group at the name",
       closed_with([](const std::string& at, uid_t w) { return plant_folder(at, 0770, w); }), closed, false,
       nothing_beside(" 允许其他用户访问")},
  };
  for (uid_t uid : writers()) {
    for (const auto& c : cases) {
      if (uid == 0 && !c.as_root) continue;
      SCOPED_TRACE(std::string(c.name) + ", written as uid " + std::to_string(uid));
      if (fs::exists(closed)) fs::permissions(closed, fs::perms::owner_all);
      empty_shared();
      if (!c.plant(uid)) GTEST_SKIP() << "cannot give a folder to uid " << other_uid;
      setenv("TMPDIR", c.tmpdir.c_str(), 1);
      if (c.runtime) setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);

      auto written = write_as(uid, text);
      setenv("TMPDIR", tmp_.c_str(), 1);
      unsetenv("XDG_RUNTIME_DIR");
      ASSERT_FALSE(written.ok()) << written.value();
      EXPECT_EQ(written.error(), c.reason(c.tmpdir + "/mirthwick-" + std::to_string(uid)));
    }
  }
  if (fs::exists(closed)) fs::permissions(closed, fs::perms::owner_all);
}

}  // namespace
}  // namespace mirthwick
