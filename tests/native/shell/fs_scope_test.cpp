// The file plugin's scope and its whole-file write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include "runtime/async_runtime.hpp"
#include "shell/fs_plugin.hpp"

namespace mirthwick {
namespace {

namespace fs = std::filesystem;

// Checks which paths the scope built from the app's own rules lets through, and what the file
// plugin's write_file then does with them. The fixture lays out real folders under a new temporary
// root, because the answers depend on links and on what exists. The path tests ask the scope
// directly; WriteFile sends invocations through a plugin that shares the same scope, so
// admit_file() changes what a later write may do. The last test needs no folders and looks at how
// rule patterns are read.
class Scope : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the chosen name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/mw-scope-XXXXXX";
    root = mkdtemp(tmpl);
    const std::string id = "com.ondrel.mirthwick";
    dirs = AppDirs{root / "config" / id, root / "share" / id, root / "share" / id, root / "cache" / id,
                   root / "state" / id / "logs"};
    // The cache and log folders are left unmade, so their rows below test paths whose parents do
    // not exist.
    fs::create_directories(dirs.data / "EBWebView");
    fs::create_directories(dirs.config);
    fs::create_directories(root / "outside");
    // A sibling that starts with the whole app id: a plain string-prefix test would take it for
    // the data folder.
    fs::create_directories(root / "share" / (id + "-evil"));
    scope = std::make_shared<FsScope>(build_app_context({}).fs_scope, dirs);
  }
  void TearDown() override { fs::remove_all(root); }

  bool allowed(const fs::path& p) const { return scope->resolve(p).has_value(); }

  fs::path root;
  AppDirs dirs;
  std::shared_ptr<FsScope> scope;
};

TEST_F(Scope, FoldersAndDenyRule) {
  // Rows with .. are judged by where they end. From root/share/id, going up twice and into outside
  // gives root/outside, which is refused, while EBWebView/../ok.txt ends beside the denied folder
  // and passes.
  const std::pair<fs::path, bool> rows[] = {
      {dirs.data, true},
      {dirs.data / "", true},
      {dirs.data / "save.json", true},
      {dirs.data / "a" / "b" / "c.txt", true},
      {dirs.config / "x", true},
      {dirs.cache, true},
      {dirs.cache / "not-yet" / "file", true},
      {dirs.log / "today.log", true},
      {dirs.data / "EBWebView", false},
      {dirs.data / "EBWebView" / "localstorage" / "x", false},
      {dirs.data / "EBWebView" / ".." / "ok.txt", true},
      {dirs.data / "sub" / ".." / "file", true},
      {dirs.data / ".." / ".." / "outside" / "x", false},
      {dirs.data / "nope" / ".." / ".." / ".." / "outside" / "x", false},
      {dirs.data / "." / "EBWebView" / "x", false},
      {root / "share" / "com.ondrel.mirthwick-evil" / "x", false},
      {root / "outside" / "x", false},
      {root / "share", false},
      {"/etc/passwd", false},
      {"relative/path", false},
  };
  for (const auto& [path, expect] : rows) EXPECT_EQ(allowed(path), expect) << path;
}

TEST_F(Scope, LinksAreFollowedBeforeMatching) {
  fs::create_directory_symlink(root / "outside", dirs.data / "to-outside");
  fs::create_directory_symlink(dirs.data / "EBWebView", dirs.data / "to-webview");
  fs::create_directory_symlink(dirs.data, root / "outside" / "to-data");
  EXPECT_FALSE(allowed(dirs.data / "to-outside" / "x"));
  EXPECT_FALSE(allowed(dirs.data / "to-webview" / "x"));
  auto through = scope->resolve(root / "outside" / "to-data" / "x");
  ASSERT_TRUE(through.has_value());
  // The answer is the real path with the link replaced; canonical() also settles a temporary root
  // that is itself behind a link.
  EXPECT_EQ(*through, fs::canonical(dirs.data) / "x");
}

TEST_F(Scope, ChosenFileIsAdmittedButDenyWins) {
  fs::path chosen = root / "outside" / "Mirthwick-收款码.png";
  EXPECT_FALSE(allowed(chosen));
  // Admitted in a roundabout spelling, with a sub that does not exist, and asked for in the plain
  // one: both must come to the same path.
  scope->admit_file(root / "outside" / "." / "sub" / ".." / "Mirthwick-收款码.png");
  EXPECT_TRUE(allowed(chosen));
  EXPECT_FALSE(allowed(root / "outside" / "other.png"));
  EXPECT_FALSE(allowed(root / "outside"));
  scope->admit_file(dirs.data / "EBWebView" / "cookies");
  EXPECT_FALSE(allowed(dirs.data / "EBWebView" / "cookies"));
}

// Encodes as JavaScript's encodeURIComponent does, byte by byte over the UTF-8 text: / becomes %2F
// and 收 becomes %E6%94%B6.
std::string encode_uri_component(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, since a negative char would be undefined in isalnum() and would index hex below zero
  // after the shift.
  for (unsigned char c : s) {
    if (std::isalnum(c) || std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WriteFile : public Scope {
 protected:
  // Runs one call to its end. The callback holds done by reference, so waiting on the future here
  // keeps done and the plugin alive until the answer is in; a call that is not answered blocks the
  // test.
  std::pair<bool, std::string> write(std::optional<std::string> body, std::map<std::string, std::string> headers) {
    FsPlugin plugin(scope);
    std::promise<std::pair<bool, std::string>> done;
    Invocation call{"plugin:fs|write_file", nullptr, std::move(body), std::move(headers)};
    plugin.handle("write_file", call, CallContext{runtime.executor(), nullptr},
                  [&](bool ok, std::string payload) { done.set_value({ok, std::move(payload)}); });
    return done.get_future().get();
  }
  AsyncRuntime runtime{2};
};

TEST_F(WriteFile, WritesTheBodyToAPermittedPath) {
  // The length is given because the bytes include a NUL, where the plain constructor would stop
  // after eight.
  const std::string bytes("\x89PNG\r\n\x1a\n\x00\xff", 10);
  fs::path target = dirs.data / "Mirthwick-收款码.png";
  auto [ok, payload] = write(bytes, {{"path", encode_uri_component(target.string())}});
  EXPECT_TRUE(ok) << payload;
  EXPECT_EQ(payload, "null");
  EXPECT_EQ(read_all(target), bytes);

  std::tie(ok, payload) = write("more", {{"path", encode_uri_component(target.string())},
                                         {"options", R"({"append":true})"}});
  EXPECT_TRUE(ok) << payload;
  EXPECT_EQ(read_all(target), bytes + "more");
}

TEST_F(WriteFile, ChosenFileOutsideTheFolders) {
  fs::path chosen = root / "outside" / "pick.png";
  auto [ok, payload] = write("img", {{"path", encode_uri_component(chosen.string())}});
  EXPECT_FALSE(ok);
  EXPECT_NE(payload.find("forbidden path"), std::string::npos) << payload;
  EXPECT_FALSE(fs::exists(chosen));
  scope->admit_file(chosen);
  std::tie(ok, payload) = write("img", {{"path", encode_uri_component(chosen.string())}});
  EXPECT_TRUE(ok) << payload;
  EXPECT_EQ(read_all(chosen), "img");
}

TEST_F(WriteFile, Refusals) {
  const std::string webview = encode_uri_component((dirs.data / "EBWebView" / "x").string());
  const std::string data_file = encode_uri_component((dirs.data / "f").string());
  struct Row {
    const char* name;
    std::optional<std::string> body;
    std::map<std::string, std::string> headers;
    std::string contains;
  };
  // Each row spoils one thing: no_body uses a path that is permitted, %2 is an escape cut short,
  // and %2Ftmp%2F%FF decodes to a byte that is not UTF-8.
  const Row rows[] = {
      {"denied", "x", {{"path", webview}}, "forbidden path"},
      {"outside", "x", {{"path", encode_uri_component("/etc/mirthwick-test")}}, "forbidden path"},
      {"relative", "x", {{"path", "notes.txt"}}, "must be absolute"},
      {"no_body", std::nullopt, {{"path", data_file}}, "request body"},
      {"no_path", "x", {}, "path header"},
      {"bad_escape", "x", {{"path", "%2"}}, "percent-encoded"},
      {"bad_utf8", "x", {{"path", "%2Ftmp%2F%FF"}}, "percent-encoded"},
  };
  for (const Row& row : rows) {
    auto [ok, payload] = write(row.body, row.headers);
    EXPECT_FALSE(ok) << row.name;
    EXPECT_NE(payload.find(row.contains), std::string::npos) << row.name << ": " << payload;
  }
  EXPECT_FALSE(fs::exists(dirs.data / "EBWebView" / "x"));
  EXPECT_FALSE(fs::exists(dirs.data / "f"));
}

TEST_F(WriteFile, CreateNewRefusesAnExistingFile) {
  fs::path target = dirs.data / "once.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // write.
  std::ofstream(target) << "first";
  auto [ok, payload] = write("second", {{"path", encode_uri_component(target.string())},
                                        {"options", R"({"createNew":true})"}});
  EXPECT_FALSE(ok);
  EXPECT_NE(payload.find("(os error 17)"), std::string::npos) << payload;
  EXPECT_EQ(read_all(target), "first");
}

}  // namespace
}  // namespace mirthwick

namespace mirthwick {
namespace {

// The constructor itself throws, so a rule that cannot be read stops the scope from existing
// rather than matching nothing.
TEST(FsScopeRulesTest, PatternsItCannotReadAreRefused) {
  const AppDirs dirs{"/c", "/d", "/d", "/k", "/l"};
  for (const char* pattern : {"$HOME/**", "$APPDATA/*.txt", "/etc/**", "$APPDATA/a?b"}) {
    EXPECT_THROW(FsScope(FsScopeRules{{pattern}, {}}, dirs), std::invalid_argument) << pattern;
  }
  EXPECT_NO_THROW(FsScope(FsScopeRules{{"$APPDATA/sub/**"}, {"$APPLOG"}}, dirs));
}

}  // namespace
}  // namespace mirthwick
