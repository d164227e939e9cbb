// The file plugin's scope: the application folders of the manifest's rules,
// plus the files the user picked in the save dialog. Paths are made
// canonical (links resolved, "." and ".." folded) before they are matched,
// and a denied path stays denied whatever allows it. Safe to use from any
// thread.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "manifest/app_context.hpp"
#include "shell/app_dirs.hpp"
#include "shell/beneath.hpp"

namespace mirthwick {

class FsScope {
 public:
  // Throws std::invalid_argument for a pattern it cannot read.
  FsScope(const FsScopeRules& rules, const AppDirs& dirs);

  // Lets `file` (absolute) be reached as well, unless a deny rule covers it.
  void admit_file(const std::filesystem::path& file);

  // The canonical form of `path` when the scope reaches it.
  std::optional<std::filesystem::path> resolve(const std::filesystem::path& path) const;

  // Where the scope reaches `path`: the folder of the rule that allows it
  // and the components below, for opening beneath that folder. The files
  // picked in the save dialog count only with `chosen_files` (the write).
  std::optional<BeneathPath> locate(const std::filesystem::path& path, bool chosen_files) const;

 private:
  struct Pattern {
    std::filesystem::path base;
    bool below = false;  // the base and everything below it
  };
  // The pattern's canonical folder when it covers `canonical`.
  static std::optional<std::filesystem::path> matches(const Pattern& p, const std::filesystem::path& canonical);

  std::vector<Pattern> allow_;
  std::vector<Pattern> deny_;
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> admitted_;
};

// Absolute paths only: links of the existing part resolved, the rest folded.
std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path);

}  // namespace mirthwick
