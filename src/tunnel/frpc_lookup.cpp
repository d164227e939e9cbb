#include "tunnel/frpc_lookup.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <vector>

#include <boost/json/serialize.hpp>

#include "runtime/unique_fd.hpp"
#include "text/utf8.hpp"

namespace mirthwick {

namespace {

constexpr std::string_view library_name = "libfrpc.so";

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string join(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string path(dir);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

// A regular file only: the open does not wait on a FIFO or a device.
std::optional<std::string> read_whole_file(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string text;
  if (read_to_end(fd.get(), std::numeric_limits<std::uint64_t>::max(), text) != 0) return std::nullopt;
  return text;
}

std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(at, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Step 1: a library folder of the application, from the mapped files.
std::optional<std::string> search_mapped_libraries(const std::string& maps_path, std::vector<std::string>& searched) {
  auto maps = read_whole_file(maps_path);
  if (!maps || !is_valid_utf8(*maps)) return std::nullopt;
  std::vector<std::string_view> lines = split(*maps, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // no line after the last line feed
  for (std::string_view line : lines) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t slash = line.find('/');
    if (slash == std::string_view::npos) continue;
    std::string_view path = trim_unicode_space(line.substr(slash));
    bool app_library = path.ends_with(".so") && (path.find("/data/app/") != std::string_view::npos ||
                                                 path.find("/app/") != std::string_view::npos);
    if (!app_library) continue;
    std::string dir(path.substr(0, path.rfind('/')));
    if (std::find(searched.begin(), searched.end(), dir) == searched.end()) searched.push_back(dir);
    std::string candidate = join(dir, library_name);
    if (exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string listed(const std::vector<std::string>& dirs) {
  std::string out = "[";
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    if (i > 0) out += ", ";
    out += boost::json::serialize(boost::json::string_view(dirs[i]));
  }
  return out + "]";
}

}  // namespace

std::optional<std::string> FrpcSearch::library_path_of_process() {
  const char* value = std::getenv("LD_LIBRARY_PATH");
  if (!value) return std::nullopt;
  return std::string(value);
}

Outcome<std::string> locate_frpc(const FrpcSearch& search) {
  std::vector<std::string> searched;
  if (auto found = search_mapped_libraries(search.maps_path, searched)) {
    return Outcome<std::string>::success(std::move(*found));
  }
  if (search.library_path && is_valid_utf8(*search.library_path)) {
    for (std::string_view dir : split(*search.library_path, ':')) {
      std::string candidate = join(dir, library_name);
      if (exists(candidate)) return Outcome<std::string>::success(std::move(candidate));
    }
  }
  for (const char* fixed : {"frpc.exe", "frpc", "/usr/bin/frpc"}) {
    if (exists(fixed)) return Outcome<std::string>::success(fixed);
  }
  return Outcome<std::string>::failure("未找到内置穿透组件 libfrpc.so（已搜索目录: " + listed(searched) + "）");
}

}  // namespace mirthwick
