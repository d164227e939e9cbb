/*
 * Decides whether a path may be reached and splits it into a trusted-rule folder and the part
 * below it. The constructor turns the rules into patterns, which stay unchanged afterwards;
 * `locate` brings a path into canonical form and tries deny rules, allow rules and then the
 * admitted files. Only the admitted list changes later, so the mutex guards just that.
 */
#include "shell/fs_scope.hpp"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace mirthwick {

namespace fs = std::filesystem;

namespace {

const fs::path& folder(const AppDirs& dirs, std::string_view var) {
  if (var == "$APPCONFIG") return dirs.config;
  if (var == "$APPDATA") return dirs.data;
  if (var == "$APPLOCALDATA") return dirs.local_data;
  if (var == "$APPCACHE") return dirs.cache;
  if (var == "$APPLOG") return dirs.log;
  throw std::invalid_argument("file scope: unknown folder " + std::string(var));
}

}  // namespace

// Works for files that do not exist yet, such as a new save target. The trailing slash must go
// because it would add an empty last component, and the comparisons in `matches` would then fail.
std::optional<fs::path> canonical_path(const fs::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(path, ec);
  if (ec) return std::nullopt;
  canonical = canonical.lexically_normal();
  // "/a/b/" and "/a/b" name the same thing.
  if (!canonical.has_filename() && canonical.has_relative_path()) canonical = canonical.parent_path();
  return canonical;
}

FsScope::FsScope(const FsScopeRules& rules, const AppDirs& dirs) {
  auto read = [&](const std::string& text) {
    std::string_view s = text;
    Pattern p;
    if (s.ends_with("/**")) {
      p.below = true;
      s.remove_suffix(3);
    }
    // Only "$FOLDER[/sub/path]" with an optional "/**" is used by the manifest.
    if (s.find_first_of("*?[{") != std::string_view::npos) {
      // Refused, because a wildcard left in the base would be compared as a literal character.
      throw std::invalid_argument("file scope: unsupported pattern " + text);
    }
    size_t slash = s.find('/');
    p.base = folder(dirs, s.substr(0, slash));
    if (slash != std::string_view::npos) p.base /= fs::path(std::string(s.substr(slash + 1)));
    return p;
  };
  for (const auto& a : rules.allow) allow_.push_back(read(a));
  for (const auto& d : rules.deny) deny_.push_back(read(d));
}

std::optional<fs::path> FsScope::matches(const Pattern& p, const fs::path& canonical) {
  // The folders may not exist yet, or sit behind links: compare canonical forms.
  auto base = canonical_path(p.base);
  if (!base) return std::nullopt;
  if (canonical == *base) return base;
  if (!p.below) return std::nullopt;
  // Compares whole components, not characters: the base /a/b covers /a/b/c but not /a/bc.
  auto [b, c] = std::mismatch(base->begin(), base->end(), canonical.begin(), canonical.end());
  if (b == base->end()) return base;
  return std::nullopt;
}

void FsScope::admit_file(const fs::path& file) {
  auto canonical = canonical_path(file);
  if (!canonical) return;
  std::lock_guard lock(mutex_);
  if (std::find(admitted_.begin(), admitted_.end(), *canonical) == admitted_.end()) admitted_.push_back(*canonical);
}

std::optional<BeneathPath> FsScope::locate(const fs::path& path, bool chosen_files) const {
  if (path.native().find('\0') != std::string::npos) return std::nullopt;
  auto canonical = canonical_path(path);
  if (!canonical) return std::nullopt;
  // Comes before the allow rules and the admitted files, so a matching deny rule outweighs both.
  for (const auto& d : deny_) {
    if (matches(d, *canonical)) return std::nullopt;
  }
  for (const auto& a : allow_) {
    if (auto base = matches(a, *canonical)) {
      // For equal paths `lexically_relative` would give ".", while an empty relative part stands
      // for the folder itself here and in `resolve`.
      if (*canonical == *base) return BeneathPath{*base, {}};
      return BeneathPath{*base, canonical->lexically_relative(*base)};
    }
  }
  if (!chosen_files) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (std::find(admitted_.begin(), admitted_.end(), *canonical) != admitted_.end()) {
    // A picked file has no rule folder, so its own parent serves as the root and only its name
    // lies below.
    return BeneathPath{canonical->parent_path(), canonical->filename()};
  }
  return std::nullopt;
}

std::optional<fs::path> FsScope::resolve(const fs::path& path) const {
  auto place = locate(path, true);
  if (!place) return std::nullopt;
  // Joining an empty path would append a slash to the root.
  return place->relative.empty() ? place->root : place->root / place->relative;
}

}  // namespace mirthwick
