#include "tunnel/frpc_config_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "runtime/unique_fd.hpp"
#include "text/os_error.hpp"

namespace mirthwick {

namespace {

// A folder held open, its path and its mode.
struct Folder {
  UniqueFd fd;
  std::string path;
  mode_t mode = 0;
};
using Place = Outcome<Folder>;

std::string failed_at(const std::string& path, int err) { return path + ": " + os_error_text(err); }

// `dir` and `name` joined by one slash.
std::string inside(std::string dir, const std::string& name) {
  if (dir.back() != '/') dir += '/';
  return dir + name;
}

// Makes the folder (0700) unless something is there already: 0 or the error.
int make_folder(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno; }

// The folder `name` (a path, or a name inside the folder `at`), told as
// `path`, held open; refused unless it is a real folder of this user's that
// nobody else may enter.
Place open_own_folder(const std::string& path, int at = AT_FDCWD, const char* name = nullptr) {
  // No link is followed, and a FIFO or a device is refused before it is
  // opened (O_DIRECTORY), so the open cannot wait.
  UniqueFd fd(::openat(at, name ? name : path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ELOOP || errno == ENOTDIR) return Place::failure(path + " 不是真实的文件夹");
    return Place::failure(failed_at(path, errno));
  }
  // Judged on what was opened, so nothing swapped in after the check counts.
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Place::failure(failed_at(path, errno));
  if (!S_ISDIR(st.st_mode)) return Place::failure(path + " 不是真实的文件夹");
  if (st.st_uid != ::geteuid()) return Place::failure(path + " 不属于当前用户");
  if ((st.st_mode & 077) != 0) return Place::failure(path + " 允许其他用户访问");
  return Place::success({std::move(fd), path, st.st_mode});
}

// Whether `suffix` is what mkdtemp puts after "-": six letters or digits.
bool fresh_suffix(std::string_view suffix) {
  return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

// A folder an earlier start made beside `path` ("<path>-XXXXXX"), so that
// starts keep one between them: the first by name that is a folder of this
// user's alone with mode 0700 (one the user may not write is no use).
// Entries of that form that are not (another user's, links, files, FIFOs,
// folders open to others) are passed over as they are; each is judged on
// what its open gave, and the file is written through that open folder.
std::optional<Folder> earlier_fallback(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  const std::string prefix = path.substr(slash + 1) + "-";
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), ::closedir);
  if (!listing) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name.starts_with(prefix) && fresh_suffix(name.substr(prefix.size()))) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    Place found = open_own_folder(path + name.substr(prefix.size() - 1), ::dirfd(listing.get()), name.c_str());
    if (found && (found.value().mode & 0777) == 0700) return std::move(found).value();
  }
  return std::nullopt;
}

// "<TMPDIR>/mirthwick-<uid>", or, where anything but a folder of this user's
// alone holds that name, a folder beside it: another user may have been
// first, and in a sticky folder this user cannot remove what they left. One
// that an earlier start made is used again; only where there is none is a
// fresh one made. Where the name cannot be made at all, no folder beside it
// can be either.
Place temporary_folder(const std::string& path) {
  if (int err = make_folder(path)) return Place::failure(failed_at(path, err));
  Place own = open_own_folder(path);
  if (own) return own;
  if (auto earlier = earlier_fallback(path)) return Place::success(std::move(*earlier));
  const std::string pattern = path + "-XXXXXX";
  std::string fresh = pattern;
  if (!::mkdtemp(fresh.data())) return Place::failure(own.error() + "; " + failed_at(pattern, errno));
  return open_own_folder(fresh);
}

// The runtime folder where there is one and it can be had, else the
// temporary one. A runtime folder that cannot be had (XDG_RUNTIME_DIR names
// no folder, or its "mirthwick" is refused) does not stop the tunnel: the
// temporary road is as safe, so it is taken, and only its failure is told.
Place config_folder() {
  FrpcConfigFolders folders = frpc_config_folders();
  if (folders.runtime && make_folder(*folders.runtime) == 0) {
    if (Place runtime = open_own_folder(*folders.runtime)) return runtime;
  }
  return temporary_folder(folders.temporary);
}

std::string fresh_name() {
  thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  return "." + std::string(frpc_config_name) + "." + suffix;
}

// Writes a fresh file in the folder and renames it over the name; 0 or the
// error.
int replace_in(const UniqueFd& folder, std::string_view text) {
  std::string name;
  UniqueFd file;
  for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
    name = fresh_name();
    file = UniqueFd(::openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                       0600));
    if (file.get() < 0 && errno != EEXIST) return errno;
  }
  if (file.get() < 0) return EEXIST;
  int err = write_all(file.get(), text);
  if (::close(file.release()) != 0 && err == 0) err = errno;
  if (err == 0 && ::renameat(folder.get(), name.c_str(), folder.get(), std::string(frpc_config_name).c_str()) != 0) {
    err = errno;
  }
  if (err != 0) ::unlinkat(folder.get(), name.c_str(), 0);
  return err;
}

}  // namespace

FrpcConfigFolders frpc_config_folders() {
  FrpcConfigFolders folders;
  // A relative XDG_RUNTIME_DIR is ignored, as the XDG base directory rules
  // say.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') folders.runtime = inside(runtime, "mirthwick");
  const char* tmp = std::getenv("TMPDIR");
  folders.temporary = inside(tmp && *tmp ? tmp : "/tmp", "mirthwick-" + std::to_string(::geteuid()));
  return folders;
}

Outcome<std::string> write_frpc_config(std::string_view text) {
  Place folder = config_folder();
  if (!folder) return Outcome<std::string>::failure(folder.error());
  if (int err = replace_in(folder.value().fd, text)) return Outcome<std::string>::failure(os_error_text(err));
  return Outcome<std::string>::success(inside(folder.value().path, std::string(frpc_config_name)));
}

}  // namespace mirthwick
