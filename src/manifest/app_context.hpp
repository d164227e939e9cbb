// The application context: everything the shell needs before it can open a
// window, fixed at build time (identity, window, page permissions, files).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded_files.hpp"
#include "manifest/semantic_version.hpp"

namespace mirthwick {

struct WindowConfig {
  std::string label;
  std::string url;  // a page of the embedded files
  std::string title;
  int width = 800;
  int height = 600;
  std::map<std::string, bool, std::less<>> switches;  // "resizable", "center", ...

  // A switch the manifest leaves out reads as `fallback`.
  bool on(std::string_view key, bool fallback = false) const;
};

// The plugin commands the page may call: keys "plugin:" + plugin + "|" + command.
struct PermissionTable {
  std::vector<std::string> windows;  // the windows the grants hold for
  bool local_only = true;            // only for pages the shell serves itself
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> allowed;  // plugin -> commands

  bool allows(std::string_view window, std::string_view key) const;
  size_t count(std::string_view plugin) const;
};

// The file plugin's one scope: path patterns over the application folders
// ("$APPDATA", "$APPDATA/**"); a denied path is never reachable.
struct FsScopeRules {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct PackageInfo {
  std::string name;
  std::vector<std::string> authors;
  std::string description;
};

struct AppContext {
  std::string product_name;
  SemanticVersion version;
  std::string identifier;
  PackageInfo package;
  std::vector<WindowConfig> windows;
  PermissionTable permissions;
  FsScopeRules fs_scope;
  std::span<const EmbeddedFile> assets;  // source of the shell's asset resolver

  const WindowConfig* window(std::string_view label) const;
};

// Builds the context from the manifest and permission list built into the
// program. Throws on a built-in text that does not parse (never, as built).
AppContext build_app_context(std::span<const EmbeddedFile> assets);

// The same from given texts (the built-in ones are passed by the above).
AppContext build_app_context_from(std::string_view manifest_json, std::string_view permissions_json,
                                  std::span<const EmbeddedFile> assets);

}  // namespace mirthwick
