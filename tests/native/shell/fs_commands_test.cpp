// The file plugin's eight commands under the one scope: every folder of the
// scope, its denied folder, links, "..", the file picked in the save dialog
// and paths in no folder, against each command; then what each answers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>

#include "runtime/async_runtime.hpp"
#include "shell/fs_operations.hpp"
#include "shell/fs_plugin.hpp"

namespace mirthwick {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

// Binary mode keeps line ends as they are. A file that cannot be opened reads as empty, so
// comparing with known contents also notices a missing file.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts a path into the form the `path` header carries. Slashes stay, and other special bytes
// become two hex digits: é, the bytes C3 A9, gives "%C3%A9", and a NUL gives "%00". The loop takes
// unsigned chars because a negative value would index outside `hex` and is not allowed in isalnum.
std::string percent_encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Each test gets a folder tree of its own, with the scope's folders and an "outside" folder side
// by side, and a plugin that works on the real file system below it.
class FsCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, since mkdtemp writes the chosen name over the X's.
    char tmpl[] = "/tmp/mw-fs-XXXXXX";
    root = mkdtemp(tmpl);
    const std::string id = "com.ondrel.mirthwick";
    // Data and local data are one folder, which is why the loop below does not list local_data.
    dirs = AppDirs{root / "config" / id, root / "share" / id, root / "share" / id, root / "cache" / id,
                   root / "state" / id / "logs"};
    for (const fs::path& d : {dirs.config, dirs.data, dirs.cache, dirs.log, root / "outside"}) {
      // Creating "sub" also creates its parents, so the note can be written straight into `d`.
      fs::create_directories(d / "sub");
      std::ofstream(d / "note.txt") << "hello\nworld\n";
    }
    fs::create_directories(dirs.data / "EBWebView");
    std::ofstream(dirs.data / "EBWebView" / "note.txt") << "private";
    // Both links lie inside the data folder and lead outside, so a check of the path's text alone
    // would let them through.
    fs::create_directory_symlink(root / "outside", dirs.data / "to-outside");
    fs::create_symlink(root / "outside" / "note.txt", dirs.data / "link-note.txt");
    // The test keeps a share in the scope, so that a file admitted later, or a place located
    // directly, goes through the same rules the plugin applies.
    scope = std::make_shared<FsScope>(build_app_context({}).fs_scope, dirs);
    plugin = std::make_unique<FsPlugin>(scope);
  }
  // remove_all deletes links themselves and does not descend into their targets, so the links in
  // the tree do no harm here.
  void TearDown() override { fs::remove_all(root); }

  std::pair<bool, std::string> call(std::string_view command, json::value args) {
    Invocation invocation{"plugin:fs|" + std::string(command), std::move(args), std::nullopt, {}};
    return run(command, invocation);
  }
  // The pages of an open line reader, each page's lines, until its last page
  // or `most` pages.
  std::vector<std::vector<std::string>> read_pages(const std::string& rid, std::size_t most) {
    std::vector<std::vector<std::string>> pages;
    for (bool done = false; !done && pages.size() < most;) {
      auto [ok, page] = call("read_text_file_lines_next", json::object{{"rid", std::stoi(rid)}});
      EXPECT_TRUE(ok) << page.substr(0, 200);
      if (!ok) break;
      json::object p = json::parse(page).as_object();
      auto& lines = pages.emplace_back();
      for (auto& l : p.at("lines").as_array()) lines.emplace_back(l.as_string());
      // The flag comes with the lines of the same page, so the last page's lines are collected
      // before the loop ends.
      done = p.at("done").as_bool();
    }
    return pages;
  }
  // write_file takes its input differently from the other commands: the contents are the raw body,
  // while the path and the options, a JSON text, travel as headers.
  std::pair<bool, std::string> write(const std::string& path, std::string bytes, std::string options = "") {
    Invocation invocation{"plugin:fs|write_file", nullptr, std::move(bytes), {{"path", percent_encode(path)}}};
    if (!options.empty()) invocation.headers["options"] = options;
    return run("write_file", invocation);
  }
  // Turns the plugin's callback into a plain return value. The command may answer on a runtime
  // thread, so get() waits and keeps `done` alive until then. A command that never answers would
  // hang the test, and a second answer would make set_value throw.
  std::pair<bool, std::string> run(std::string_view command, const Invocation& invocation) {
    std::promise<std::pair<bool, std::string>> done;
    plugin->handle(command, invocation, CallContext{runtime.executor(), nullptr},
                   [&](bool ok, std::string payload) { done.set_value({ok, std::move(payload)}); });
    return done.get_future().get();
  }
  static json::object at(const fs::path& p) { return json::object{{"path", p.string()}}; }

  fs::path root;
  AppDirs dirs;
  std::shared_ptr<FsScope> scope;
  std::unique_ptr<FsPlugin> plugin;
  // Declared last and so destroyed first, before the plugin and the scope that commands on its
  // threads use.
  AsyncRuntime runtime{2};
};

TEST_F(FsCommands, ScopeCasesAgainstEveryCommand) {
  fs::path chosen = root / "outside" / "picked.png";
  // Admitted before it exists, as a save dialog names a file yet to be written. It opens this one
  // file for writing only: reading it and writing its neighbour both stay refused.
  scope->admit_file(chosen);
  struct Row {
    const char* name;
    fs::path path;
    bool read;   // the reading commands, mkdir and exists reach it
    bool write;  // write_file reaches it
  };
  // The rows turn on where a path leads, not on how it is spelled. The data folder is
  // root/share/id, so two ".." steps reach root and "outside" follows, which is refused.
  // "sub/../note.txt" comes back to the data folder and is allowed, so ".." as such is no reason
  // to refuse.
  const Row rows[] = {
      {"config folder", dirs.config / "note.txt", true, true},
      {"data folder", dirs.data / "note.txt", true, true},
      {"local data folder", dirs.local_data / "sub", true, true},
      {"cache folder", dirs.cache / "note.txt", true, true},
      {"log folder", dirs.log / "note.txt", true, true},
      {"a folder itself", dirs.cache, true, true},
      {"denied webview data", dirs.data / "EBWebView" / "note.txt", false, false},
      {"denied folder itself", dirs.data / "EBWebView", false, false},
      {"link out of the scope", dirs.data / "to-outside" / "note.txt", false, false},
      {"link to a file out of the scope", dirs.data / "link-note.txt", false, false},
      {"dot-dot out", dirs.data / ".." / ".." / "outside" / "note.txt", false, false},
      {"dot-dot into the denied folder", dirs.data / "sub" / ".." / "EBWebView" / "note.txt", false, false},
      {"dot-dot staying inside", dirs.data / "sub" / ".." / "note.txt", true, true},
      {"the chosen save file", chosen, false, true},
      {"a neighbour of the chosen file", root / "outside" / "note.txt", false, false},
      {"no folder at all", "/etc/passwd", false, false},
      {"the folders' parent", root / "share", false, false},
  };
  const char* commands[] = {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines"};
  for (const Row& row : rows) {
    // The refusal names the path as the page sent it, not the place a link or ".." leads to.
    const std::string forbidden = forbidden_path_text(row.path.string());
    for (const char* command : commands) {
      auto [ok, payload] = call(command, at(row.path));
      if (row.read) {
        // Only the refusal is ruled out, because an allowed command can still fail for a plain
        // reason, such as read_dir on a file or mkdir on a folder that exists.
        EXPECT_NE(payload, forbidden) << row.name << " / " << command;
      } else {
        EXPECT_FALSE(ok) << row.name << " / " << command;
        EXPECT_EQ(payload, forbidden) << row.name << " / " << command;
      }
    }
    // The write comes after the reading commands, since it replaces the contents they read.
    auto [ok, payload] = write(row.path.string(), "written");
    if (row.write) {
      EXPECT_NE(payload, forbidden) << row.name << " / write_file";
    } else {
      EXPECT_FALSE(ok) << row.name << " / write_file";
      EXPECT_EQ(payload, forbidden) << row.name << " / write_file";
    }
  }
  // The answers alone would not show a write that was refused and yet carried out, so the files
  // are read back, among them the two the rows tried to reach through links and "..".
  EXPECT_EQ(read_all(dirs.data / "EBWebView" / "note.txt"), "private");
  EXPECT_EQ(read_all(root / "outside" / "note.txt"), "hello\nworld\n");
  EXPECT_EQ(read_all(chosen), "written");
  // An allowed write replaces the contents: "written" is shorter than the old note and nothing of
  // the old text remains after it.
  EXPECT_EQ(read_all(dirs.config / "note.txt"), "written");
  EXPECT_FALSE(fs::exists(root / "outside" / "note.txt" / "x"));
}

TEST_F(FsCommands, PathsThatAreNotAbsoluteOrNotText) {
  struct Row {
    const char* name;
    json::value args;
    std::string contains;
  };
  // The NUL is added as a one-character string, since in a plain literal it would end the text.
  // Without the check, a system call would stop at the NUL and see the shorter path ending in "a".
  const Row rows[] = {
      {"relative", json::object{{"path", "note.txt"}}, "the path must be absolute: note.txt"},
      {"nul inside", json::object{{"path", (dirs.data / "a").string() + std::string(1, '\0') + "/x"}},
       "NUL character"},
      {"no path", json::object{}, "expects the path as a text in `path`"},
      {"path not a text", json::object{{"path", 5}}, "expects the path as a text in `path`"},
  };
  for (const Row& row : rows) {
    auto [ok, payload] = call("read_file", row.args);
    EXPECT_FALSE(ok) << row.name;
    EXPECT_NE(payload.find(row.contains), std::string::npos) << row.name << ": " << payload;
  }
  // Here the NUL arrives in the header as "%00", so it can only be found after the path has been
  // decoded.
  auto [ok, payload] = write((dirs.data / "a").string() + std::string(1, '\0'), "x");
  EXPECT_FALSE(ok);
  EXPECT_NE(payload.find("NUL character"), std::string::npos) << payload;
}

TEST_F(FsCommands, WhatEachCommandAnswers) {
  fs::path folder = dirs.data / "saves" / "2026";
  // A path with nothing there is a successful answer of `false`, not a failure.
  EXPECT_EQ(call("exists", at(folder)), std::make_pair(true, std::string("false")));
  EXPECT_EQ(call("mkdir", at(folder)).first, false);  // its parent is missing
  EXPECT_EQ(call("mkdir", json::object{{"path", folder.string()}, {"options", {{"recursive", true}}}}),
            std::make_pair(true, std::string("null")));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(call("exists", at(folder)), std::make_pair(true, std::string("true")));

  // The length is given because the bytes hold a NUL, at which a plain literal would be cut. The
  // eight bytes come back below as eight decimal numbers, 0x89 as 137 and 0xff as 255.
  const std::string bytes("\x89PNG\r\n\x00\xff", 8);
  EXPECT_EQ(write((folder / "图.png").string(), bytes), std::make_pair(true, std::string("null")));
  EXPECT_EQ(call("read_file", at(folder / "图.png")), std::make_pair(true, std::string("[137,80,78,71,13,10,0,255]")));
  EXPECT_EQ(call("read_text_file", at(dirs.data / "note.txt")), std::make_pair(true, std::string("\"hello\\nworld\\n\"")));
  // The literal is split because "\xffb" would be read as one longer hex escape. The lone 0xff is
  // not valid UTF-8, and the text command answers U+FFFD, the bytes EF BF BD, in its place.
  std::ofstream(dirs.data / "bad.txt") << "a\xff" "b";
  EXPECT_EQ(call("read_text_file", at(dirs.data / "bad.txt")), std::make_pair(true, std::string("\"a\xEF\xBF\xBD" "b\"")));

  auto [ok, listing] = call("read_dir", at(dirs.data));
  ASSERT_TRUE(ok) << listing;
  json::array entries = json::parse(listing).as_array();
  // Looks entries up by name, since the order of a directory listing is not fixed. A missing name
  // gives an empty object, on which `at` throws and fails the test.
  auto entry = [&](std::string_view name) -> json::object {
    for (auto& e : entries) {
      if (e.at("name").as_string() == name) return e.as_object();
    }
    return {};
  };
  EXPECT_EQ(entry("saves"), (json::object{{"name", "saves"}, {"isDirectory", true}, {"isFile", false}, {"isSymlink", false}}));
  EXPECT_EQ(entry("note.txt").at("isFile"), true);
  // A link is described as itself and not as its target: "to-outside" leads to a folder, yet
  // isDirectory is false.
  EXPECT_EQ(entry("to-outside").at("isSymlink"), true);
  EXPECT_EQ(entry("to-outside").at("isDirectory"), false);

  auto missing = call("read_file", at(dirs.data / "none.txt"));
  EXPECT_FALSE(missing.first);
  // The text names the full path and ends with the system's message and error number.
  EXPECT_EQ(missing.second, "failed to open file at path: " + (dirs.data / "none.txt").string() +
                                " with error: No such file or directory (os error 2)");
}

TEST_F(FsCommands, LinesAreReadInPagesThroughAResourceId) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  text += "last without end";
  std::ofstream(dirs.log / "long.log") << text;
  auto [ok, rid] = call("read_text_file_lines", at(dirs.log / "long.log"));
  ASSERT_TRUE(ok) << rid;
  std::vector<std::string> lines;
  // Ten is well above the three pages expected, so three means that the reader itself reported the
  // end.
  auto pages = read_pages(rid, 10);
  for (const auto& page : pages) {
    EXPECT_LE(page.size(), TextLines::kPageLines);
    lines.insert(lines.end(), page.begin(), page.end());
  }
  EXPECT_EQ(pages.size(), 3u);
  // 600 numbered lines and the one without a line end, which must not be lost.
  ASSERT_EQ(lines.size(), 601u);
  EXPECT_EQ(lines[1], "line 1");
  EXPECT_EQ(lines[599], "line 599");
  EXPECT_EQ(lines[600], "last without end");
  // The reader closed itself after its last page.
  auto after = call("read_text_file_lines_next", json::object{{"rid", std::stoi(rid)}});
  EXPECT_FALSE(after.first);
  EXPECT_NE(after.second.find("open line reader"), std::string::npos) << after.second;
}

// A line without line feeds comes back in pieces of at most kLineBytes, cut
// between characters; together the pieces are the line.
TEST_F(FsCommands, ALongLineComesBackInPiecesOverSeveralPages) {
  // The line is one byte plus two-byte characters, so a character ends only after an odd number of
  // bytes. The even limit falls inside one, and the first piece stops a byte short, at kLineBytes
  // - 1. The second starts on a whole character and fills kLineBytes exactly. The line is 2 *
  // kLineBytes + 5001 bytes long, which leaves 5002 for the third.
  std::string line = "a";  // so that the cut at kLineBytes falls inside a two-byte character
  while (line.size() < 2 * TextLines::kLineBytes + 5000) line += "\xC3\xA9";  // é
  std::ofstream(dirs.log / "one-line.log") << line << "\r\nshort\n" << std::string(TextLines::kLineBytes, 'x')
                                           << "\r\n";
  auto [ok, rid] = call("read_text_file_lines", at(dirs.log / "one-line.log"));
  ASSERT_TRUE(ok) << rid;
  std::vector<std::string> lines;
  auto pages = read_pages(rid, 20);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    size_t bytes = 0;
    // Adds the line to the full list and its size to the page's sum in one step.
    for (const auto& l : pages[i]) bytes += lines.emplace_back(l).size();
    // A page may pass kPageBytes by the line that fills it, and a line is at most kLineBytes long.
    EXPECT_LE(bytes, TextLines::kPageBytes + TextLines::kLineBytes) << "page " << i;
  }
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(pages.size(), 4u);  // a page ends once it holds a piece or a long line
  EXPECT_EQ(lines[0].size(), TextLines::kLineBytes - 1);
  EXPECT_EQ(lines[1].size(), TextLines::kLineBytes);
  EXPECT_EQ(lines[0] + lines[1] + lines[2], line);  // no U+FFFD where a cut fell
  EXPECT_EQ(lines[3], "short");
  EXPECT_EQ(lines[4], std::string(TextLines::kLineBytes, 'x'));  // at the limit: whole, CR dropped
}

// The process's address space is capped near its present size; a file read
// that would need more answers an error text, and the plugin answers the next
// command. Run in a child process of its own (gtest's death-test runner).
TEST_F(FsCommands, ReadsPastTheLimitOrMemoryAnswerAnErrorText) {
  // The fixture's runtime has threads, and a bare fork would copy only the calling one. In this
  // style the child starts the test program anew and runs this test from its beginning, so it has
  // working threads and a folder tree of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path huge = dirs.data / "huge.bin";    // sparse, past the limit
  const fs::path large = dirs.data / "large.bin";  // sparse, under the limit
  // 4 GiB is far past the limit of 67108864 bytes, and the second file, at 67104768, is just below
  // it. The size is 64 bits wide because 4 << 30 does not fit an int.
  for (auto [p, size] : {std::pair{huge, std::uint64_t{4} << 30}, std::pair{large, kWholeReadLimit - 4096}}) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // Extending an empty file this way takes up no disk space for the contents, which read as zero
    // bytes.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
  }
  // Runs in the child only and leaves through _Exit on every path; the exit code is all that the
  // parent checks.
  auto check = [&] {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    const std::uint64_t headroom = 160u << 20;  // less than read_file needs for `large`
    // The first number in statm is the size of the address space in pages. Times the page size,
    // plus 160 MiB, it gives a cap that fits whatever the process already uses.
    rlimit cap{pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + headroom, RLIM_INFINITY};
    // Code 10 differs from the 1 used for wrong answers, so a cap that could not be set is told
    // apart from a failed step.
    if (::setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(10);
    std::ostringstream seen;
    // Compares only the beginning of the answer, so long payloads need not be written out.
    // Mismatches are collected so that one run reports all of them.
    auto expect = [&](const char* step, std::pair<bool, std::string> answer, bool ok, const std::string& text) {
      if (answer.first != ok || answer.second.substr(0, text.size()) != text) {
        seen << step << ": " << answer.first << " " << answer.second.substr(0, 300) << "\n";
      }
    };
    const std::string too_large = "failed to read file at path: " + huge.string() +
                                  " with error: the file holds 4294967296 bytes, more than the 67108864 bytes (64 MiB)"
                                  " that this command reads";
    // The size alone decides, before any contents are read, so this answer is about the limit and
    // not about memory.
    expect("read_file past the limit", call("read_file", at(huge)), false, too_large);
    expect("read_text_file past the limit", call("read_text_file", at(huge)), false, too_large);
    // The answer writes each byte as a decimal number, so a zero and its comma take two
    // characters. For 67104768 bytes that is about 128 MiB of text, and with the contents
    // themselves it passes the 160 MiB of headroom.
    expect("read_file past memory", call("read_file", at(large)), false,
           "read_file at path: " + large.string() + " failed: not enough memory");
    // The failed read must have given its memory back and left the plugin able to work: small
    // commands succeed under the same cap.
    expect("exists afterwards", call("exists", at(huge)), true, "true");
    expect("read_file afterwards", call("read_file", at(dirs.data / "note.txt")), true, "[104,101,108,108,111,10,");
    // Lines of the sparse file (NUL bytes, no line feed): pages of pieces.
    auto [ok, rid] = call("read_text_file_lines", at(huge));
    // Reading by lines has no limit on the file's size, as only a page is held at a time. Eight
    // pages are enough to show it without going through 4 GiB.
    for (int page = 0; ok && page < 8; ++page) {
      auto next = call("read_text_file_lines_next", json::object{{"rid", std::stoi(rid)}});
      expect("a page of lines", next, true, "{\"lines\":[\"\\u0000");
    }
    if (!ok) seen << "read_text_file_lines: " << rid << "\n";
    // Shown by the test runner if the child's exit code is not the one expected.
    std::fputs(seen.str().c_str(), stderr);
    std::_Exit(seen.str().empty() ? 0 : 1);
  };
  EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FsCommands, ModeKeepsOnlyPermissionBits) {
  // JSON has no octal numbers, so the mode is given in decimal: 3565 is 6*512 + 7*64 + 5*8 + 5.
  EXPECT_TRUE(write((dirs.data / "m.bin").string(), "x", R"({"mode":3565})").first);  // 06755
  EXPECT_TRUE(call("mkdir", json::object{{"path", (dirs.data / "d").string()}, {"options", {{"mode", 3583}}}}).first);  // 06777
  for (const fs::path& p : {dirs.data / "m.bin", dirs.data / "d"}) {
    struct stat st;
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // 07000 covers the setuid, setgid and sticky bits. The lower bits are not compared, as they
    // also depend on the process's umask.
    EXPECT_EQ(st.st_mode & 07000, 0u) << p;
  }
}

TEST_F(FsCommands, ALinkPutInAMiddleComponentAfterTheCheckIsNotFollowed) {
  fs::create_directories(dirs.data / "box");
  // The place is located while "box" is still a real folder. The operations below are called
  // directly with it, because a call through the plugin would check the path again and see the
  // link.
  auto place = scope->locate(dirs.data / "box" / "note.txt", true);
  ASSERT_TRUE(place.has_value());
  // Between the check and the open, "box" becomes a link out of the scope.
  fs::remove(dirs.data / "box");
  fs::create_directory_symlink(root / "outside", dirs.data / "box");
  const std::string shown = (dirs.data / "box" / "note.txt").string();
  EXPECT_FALSE(fs_write_file(*place, shown, "overwritten", {}).ok);
  EXPECT_FALSE(fs_read_file(*place, shown).ok);
  // Creating folders recursively walks the same middle component, so it too must stop at the link.
  EXPECT_FALSE(fs_mkdir(*place, shown, true, 0755).ok);
  EXPECT_EQ(read_all(root / "outside" / "note.txt"), "hello\nworld\n");

  // The same for the last component: a link there is not written through.
  auto last = scope->locate(dirs.data / "target.txt", true);
  ASSERT_TRUE(last.has_value());
  fs::create_symlink(root / "outside" / "note.txt", dirs.data / "target.txt");
  auto a = fs_write_file(*last, "target.txt", "overwritten", {});
  EXPECT_FALSE(a.ok);
  // 40 is ELOOP on Linux, which an open that does not follow links gives for a link in the last
  // component. The failure thus comes from the open itself.
  EXPECT_NE(a.payload.find("(os error 40)"), std::string::npos) << a.payload;
  EXPECT_EQ(read_all(root / "outside" / "note.txt"), "hello\nworld\n");
}

// Opening a FIFO for reading normally waits for a writer. None exists here, so a command that
// waited would hold a runtime thread and this test without end.
TEST_F(FsCommands, AFifoIsRefusedRatherThanWaitedOn) {
  ASSERT_EQ(::mkfifo((dirs.data / "pipe").c_str(), 0600), 0);
  for (const char* command : {"read_file", "read_text_file", "read_text_file_lines"}) {
    auto [ok, payload] = call(command, at(dirs.data / "pipe"));
    EXPECT_FALSE(ok) << command;
    EXPECT_NE(payload.find("(os error 22)"), std::string::npos) << command << ": " << payload;
  }
  auto [ok, payload] = call("read_dir", at(dirs.data / "pipe"));
  EXPECT_FALSE(ok);
  // 20 is ENOTDIR: a FIFO is refused here simply for not being a folder.
  EXPECT_NE(payload.find("(os error 20)"), std::string::npos) << payload;
  // Writing must not wait either, since no reader ever opens the other end.
  EXPECT_FALSE(write((dirs.data / "pipe").string(), "x").first);
}

}  // namespace
}  // namespace mirthwick
