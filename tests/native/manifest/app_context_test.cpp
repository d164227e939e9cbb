// The application context built from the manifest and permission list that
// are built into the program.
#include <gtest/gtest.h>

#include <string>

#include "manifest/app_context.hpp"
#include "manifest/built_in_manifest.hpp"

namespace mirthwick {
namespace {

TEST(AppContext, IdentityAndWindow) {
  AppContext ctx = build_app_context(embedded_files());
  EXPECT_EQ(ctx.product_name, "Mirthwick");
  EXPECT_EQ(ctx.version.to_string(), "1.3.2");
  // Compares the parsed parts as well, with pre-release and build both empty, as the string above
  // shows just the formatted result.
  EXPECT_EQ(ctx.version, (SemanticVersion{1, 3, 2, "", ""}));
  EXPECT_EQ(ctx.identifier, "com.ondrel.mirthwick");
  EXPECT_EQ(ctx.package.name, "mirthwick");
  EXPECT_TRUE(ctx.package.authors.empty());
  EXPECT_EQ(ctx.package.description, "");
  // Compares addresses, not contents: the context has to refer to the embedded table itself and
  // not to a copy of it.
  EXPECT_EQ(ctx.assets.data(), embedded_files().data());

  ASSERT_EQ(ctx.windows.size(), 1u);
  const WindowConfig* main = ctx.window("main");
  // Stops the test on null, because every check below goes through this pointer.
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->url, "index.html");
  EXPECT_EQ(main->title, "Mirthwick");
  EXPECT_EQ(main->width, 420);
  EXPECT_EQ(main->height, 780);
  for (const char* on : {"create", "visible", "focus", "resizable", "maximizable", "minimizable", "closable",
                         "decorations", "browserAcceleratorKeys"}) {
    EXPECT_TRUE(main->on(on)) << on;
  }
  for (const char* off : {"center", "fullscreen", "maximized", "alwaysOnTop", "skipTaskbar", "incognito",
                          "zoomHotkeysEnabled", "useHttpsScheme"}) {
    // The second argument is true, so a false result cannot merely be that argument handed back.
    EXPECT_FALSE(main->on(off, true)) << off;
  }
}

TEST(AppContext, PermissionCountsPerPlugin) {
  AppContext ctx = build_app_context(embedded_files());
  // The table is meant to be complete: its counts add up to 108, and a permission added to the
  // list or removed from it needs a change here.
  const std::pair<const char*, size_t> counts[] = {
      {"app", 8},  {"dialog", 3}, {"event", 4},     {"fs", 8},    {"image", 5},  {"menu", 22},
      {"path", 9}, {"resources", 1}, {"tray", 16}, {"webview", 4}, {"window", 28},
  };
  size_t total = 0;
  for (const auto& [plugin, n] : counts) {
    EXPECT_EQ(ctx.permissions.count(plugin), n) << plugin;
    total += n;
  }
  size_t listed = 0;
  // Counts over whatever plugins the list holds. When the counts above agree, a larger sum can
  // come only from a plugin that the table does not name.
  for (const auto& [plugin, commands] : ctx.permissions.allowed) listed += commands.size();
  EXPECT_EQ(listed, total) << "a plugin outside the table";
  EXPECT_EQ(ctx.permissions.windows, std::vector<std::string>{"main"});
  EXPECT_TRUE(ctx.permissions.local_only);
}

struct Grant {
  const char* key;
  bool allowed;
};

TEST(AppContext, PermissionKeys) {
  AppContext ctx = build_app_context(embedded_files());
  // A key is matched exactly, so "Save" and "save " are refused although "save" is granted, and a
  // key without the "plugin:" prefix or without a command is refused too. Several refused commands
  // belong to plugins that have other grants.
  const Grant grants[] = {
      {"plugin:dialog|save", true},
      {"plugin:dialog|open", true},
      {"plugin:dialog|message", true},
      {"plugin:fs|write_file", true},
      {"plugin:fs|read_file", true},
      {"plugin:fs|write_text_file", false},
      {"plugin:fs|remove", false},
      {"plugin:window|internal_toggle_maximize", true},
      {"plugin:window|title", true},
      {"plugin:window|set_size", false},
      {"plugin:window|set_position", false},
      {"plugin:window|close", false},
      {"plugin:window|set_title", false},
      {"plugin:shell|open", false},
      {"plugin:dialog|Save", false},
      {"plugin:dialog|save ", false},
      {"plugin:dialog", false},
      {"dialog|save", false},
      {"start_host_room", false},
  };
  for (const auto& g : grants) EXPECT_EQ(ctx.permissions.allows("main", g.key), g.allowed) << g.key;
  // The grant depends on the window as well: the same key that "main" may use is refused for
  // another label.
  EXPECT_FALSE(ctx.permissions.allows("other", "plugin:dialog|save"));
}

TEST(AppContext, FileScope) {
  AppContext ctx = build_app_context(embedded_files());
  // Vectors compare by order and by count, and each of the five bare directories stands here
  // twice. Sorting the list or removing its duplicates would fail this test.
  const std::vector<std::string> allow = {
      "$APPCONFIG", "$APPDATA",        "$APPLOCALDATA", "$APPCACHE",        "$APPLOG",
      "$APPCONFIG", "$APPCONFIG/**",   "$APPDATA",      "$APPDATA/**",      "$APPLOCALDATA",
      "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**",  "$APPLOG",          "$APPLOG/**",
  };
  EXPECT_EQ(ctx.fs_scope.allow, allow);
  EXPECT_EQ(ctx.fs_scope.deny, std::vector<std::string>{"$APPLOCALDATA/EBWebView/**"});
}

// Returns the built-in manifest with its version replaced, so that the rest of the text stays
// valid and a failure can be put down to the version.
std::string manifest_with_version(const std::string& version) {
  std::string text(built_in_manifest_json());
  // Must match the manifest's text to the letter, including the single blank after the colon. If
  // the version changes there, this has to follow; otherwise replace throws for a position past
  // the end.
  const std::string from = "\"version\": \"1.3.2\"";
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos);
  return text.replace(at, from.size(), "\"version\": \"" + version + "\"");
}

TEST(AppContext, UnparsableBuiltInTextIsFatal) {
  // The strings break the rules of semantic versioning one at a time, such as a missing or fourth
  // number, a leading zero, an empty suffix or a "v" in front. The last one has the right form,
  // but its 20 digits do not fit into 64 bits.
  for (const char* version : {"1.3", "1.3.2.0", "01.3.2", "1.3.x", "", "1.3.2-", "1.3.2+", "1.3.2-01", "v1.3.2",
                              "1.3.2-a..b", "99999999999999999999.0.0"}) {
    EXPECT_THROW(build_app_context_from(manifest_with_version(version), built_in_permissions_json(), {}),
                 std::exception)
        << version;
  }
  // The counterpart to the loop: a version with a pre-release and a build part is accepted, which
  // shows that the throws above come from the version and not from the replacement.
  EXPECT_NO_THROW(build_app_context_from(manifest_with_version("1.3.2-rc.1+b7"), built_in_permissions_json(), {}));
  EXPECT_THROW(build_app_context_from("{", built_in_permissions_json(), {}), std::exception);
  // "[]" is valid JSON, unlike "{" above, so here it is the shape of the permission list that is
  // refused.
  EXPECT_THROW(build_app_context_from(built_in_manifest_json(), "[]", {}), std::exception);
}

}  // namespace
}  // namespace mirthwick
