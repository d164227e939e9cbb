// Opening paths beneath a folder without following any link: the walk goes
// one component at a time, each opened with O_NOFOLLOW relative to the
// descriptor of its parent, so a link or a ".." put into the path on disk
// after the scope's check cannot lead the open anywhere else.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "runtime/unique_fd.hpp"

namespace mirthwick {

// A path inside the scope: `root` (a folder, canonical) and `relative`, the
// components below it (none of them ".", ".." or empty). An empty
// `relative` names the root itself.
struct BeneathPath {
  std::filesystem::path root;
  std::filesystem::path relative;
};

// The folder that holds the last component of `path`, opened as O_PATH, and
// that component's name ("." when `relative` is empty: the root itself).
// With `create`, missing folders on the way are made with `mode`. Answers 0
// or an errno value (ELOOP for a link on the way).
int open_parent_beneath(const BeneathPath& path, bool create, mode_t mode, UniqueFd& parent, std::string& leaf);

// Opens `path` itself with `flags` (O_NOFOLLOW and O_CLOEXEC are added) and
// `mode` for a file it creates. Answers 0 or an errno value.
int open_beneath(const BeneathPath& path, int flags, mode_t mode, UniqueFd& out);

// lstat of `path` (the last component is not followed). Answers 0 or errno.
int stat_beneath(const BeneathPath& path, struct stat& out);

// Makes the folder `path` (and, with `recursive`, the missing folders above
// it); an existing folder is fine when `recursive`. Answers 0 or errno.
int mkdir_beneath(const BeneathPath& path, bool recursive, mode_t mode);

}  // namespace mirthwick
