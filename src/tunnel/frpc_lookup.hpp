// Finding the frpc program: "libfrpc.so" beside the application libraries
// the process has mapped or in a folder of LD_LIBRARY_PATH, then "frpc.exe",
// "frpc" in the working directory, then "/usr/bin/frpc".
#pragma once

#include <optional>
#include <string>

#include "runtime/outcome.hpp"

namespace mirthwick {

// Where the lookup reads; the defaults are the process's own.
struct FrpcSearch {
  std::string maps_path = "/proc/self/maps";
  // The value of LD_LIBRARY_PATH, or none when it is not set.
  std::optional<std::string> library_path = library_path_of_process();

  static std::optional<std::string> library_path_of_process();
};

// The path as tested (relative names stay relative), or the text
// "未找到内置穿透组件 libfrpc.so（已搜索目录: [...]）".
Outcome<std::string> locate_frpc(const FrpcSearch& search = {});

}  // namespace mirthwick
