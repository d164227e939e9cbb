#include "tunnel/frpc_config_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "runtime/unique_fd.hpp"
#include "text/os_error.hpp"

namespace mirthwick {

namespace {

using Folder = Outcome<UniqueFd>;

// The folder, made if missing, held open; refused unless it is a real
// folder of this user's that nobody else may enter.
Folder open_own_folder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return Folder::failure(os_error_text(errno));
  // No link is followed, and a FIFO or a device is refused before it is
  // opened (O_DIRECTORY), so the open cannot wait.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ELOOP || errno == ENOTDIR) return Folder::failure(path + " 不是真实的文件夹");
    return Folder::failure(os_error_text(errno));
  }
  // Judged on what was opened, so nothing swapped in after the check counts.
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Folder::failure(os_error_text(errno));
  if (!S_ISDIR(st.st_mode)) return Folder::failure(path + " 不是真实的文件夹");
  if (st.st_uid != ::geteuid()) return Folder::failure(path + " 不属于当前用户");
  if ((st.st_mode & 077) != 0) return Folder::failure(path + " 允许其他用户访问");
  return Folder::success(std::move(fd));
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

std::string frpc_config_folder() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = dir && *dir ? dir : "/tmp";
  if (path.back() != '/') path += '/';
  return path + "mirthwick-" + std::to_string(::geteuid());
}

Outcome<std::string> write_frpc_config(std::string_view text) {
  const std::string folder_path = frpc_config_folder();
  Folder folder = open_own_folder(folder_path);
  if (!folder) return Outcome<std::string>::failure(folder.error());
  if (int err = replace_in(folder.value(), text)) return Outcome<std::string>::failure(os_error_text(err));
  return Outcome<std::string>::success(folder_path + "/" + std::string(frpc_config_name));
}

}  // namespace mirthwick
