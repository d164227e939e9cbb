/*
 * Reaches a path by holding a descriptor of each folder while opening the next, so a folder
 * renamed or replaced meanwhile does not redirect the walk. open_parent_beneath does the walk; the
 * open, stat and mkdir functions then act on the last name relative to the descriptor it returns.
 * Failures come back as errno values, not exceptions.
 */
#include "shell/beneath.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace mirthwick {

namespace fs = std::filesystem;

namespace {

// The components of `relative`, or nothing (with `error` set) when one of
// them could climb or stand for its own folder.
std::vector<std::string> components(const fs::path& relative, int& error) {
  // Iterating "a/b/" ends with an empty part and "/a" starts with "/", so both are refused. A NUL
  // would cut the name short at c_str().
  std::vector<std::string> out;
  for (const auto& part : relative) {
    std::string name = part.string();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
      error = EINVAL;
      return {};
    }
    out.push_back(std::move(name));
  }
  // An empty list is also a valid result (the root itself), so callers must test `error`, not the
  // list.
  error = 0;
  return out;
}

// One step down: `name` in `dir`, which must be a real folder (not a link).
int step_into(int dir, const std::string& name, UniqueFd& out) {
  // With O_PATH, O_NOFOLLOW does not fail on a link but opens the link itself; the S_ISLNK test
  // below is what refuses it.
  int fd = ::openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  UniqueFd next(fd);
  struct stat st;
  if (::fstat(next.get(), &st) != 0) return errno;
  if (S_ISLNK(st.st_mode)) return ELOOP;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  out = std::move(next);
  return 0;
}

}  // namespace

int open_parent_beneath(const BeneathPath& path, bool create, mode_t mode, UniqueFd& parent, std::string& leaf) {
  int error = 0;
  std::vector<std::string> parts = components(path.relative, error);
  if (error) return error;
  int root = ::open(path.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) return errno;
  UniqueFd dir(root);
  if (parts.empty()) {
    parent = std::move(dir);
    leaf = ".";
    return 0;
  }
  // For "a/b/c" this steps into a and b and leaves c as the leaf, unchecked: it may be missing or
  // a link.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    UniqueFd next;
    int err = step_into(dir.get(), parts[i], next);
    if (err == ENOENT && create) {
      // Someone else may make the folder first, so EEXIST is accepted; the second step_into still
      // checks that a real folder is there.
      if (::mkdirat(dir.get(), parts[i].c_str(), mode) != 0 && errno != EEXIST) return errno;
      err = step_into(dir.get(), parts[i], next);
    }
    if (err) return err;
    dir = std::move(next);
  }
  parent = std::move(dir);
  leaf = parts.back();
  return 0;
}

int open_beneath(const BeneathPath& path, int flags, mode_t mode, UniqueFd& out) {
  UniqueFd parent;
  std::string leaf;
  // Missing folders are not made here: even with O_CREAT in `flags` only the last component can be
  // created.
  if (int err = open_parent_beneath(path, false, 0, parent, leaf)) return err;
  int fd = ::openat(parent.get(), leaf.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return errno;
  out = UniqueFd(fd);
  return 0;
}

int stat_beneath(const BeneathPath& path, struct stat& out) {
  UniqueFd parent;
  std::string leaf;
  if (int err = open_parent_beneath(path, false, 0, parent, leaf)) return err;
  if (leaf == ".") return ::fstat(parent.get(), &out) == 0 ? 0 : errno;
  return ::fstatat(parent.get(), leaf.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int mkdir_beneath(const BeneathPath& path, bool recursive, mode_t mode) {
  if (path.relative.empty()) {
    // The application folder itself: ours to make where the system puts it.
    std::error_code ec;
    // create_directory reports an existing folder as false without an error, which becomes EEXIST
    // below.
    bool made = recursive ? (fs::create_directories(path.root, ec), !ec)
                          : fs::create_directory(path.root, ec);
    if (ec) return ec.value();
    if (!made && !recursive) return EEXIST;
    return 0;
  }
  // The walk opens the root but never makes it, so it has to exist first.
  if (recursive) {
    std::error_code ec;
    fs::create_directories(path.root, ec);
    if (ec) return ec.value();
  }
  UniqueFd parent;
  std::string leaf;
  if (int err = open_parent_beneath(path, recursive, mode, parent, leaf)) return err;
  if (::mkdirat(parent.get(), leaf.c_str(), mode) == 0) return 0;
  // Saved because the fstatat below can overwrite errno. A file or link under that name still
  // gives EEXIST, even when recursive.
  int err = errno;
  if (err != EEXIST || !recursive) return err;
  struct stat st;
  if (::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : EEXIST;
}

}  // namespace mirthwick
