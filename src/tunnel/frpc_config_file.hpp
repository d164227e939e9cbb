// frpc's configuration file, "mirthwick_frpc.toml", in a folder of this
// user's own: "$XDG_RUNTIME_DIR/mirthwick/" where that variable names an
// absolute path and the folder can be had, else
// "<TMPDIR, else /tmp>/mirthwick-<uid>/". Where that name in the shared
// temporary folder is taken by anything but a folder of this user's alone
// (another user was first), a "mirthwick-<uid>-XXXXXX" beside it holds the
// file: one of this user's alone that an earlier start made, else a fresh one
// (mkdtemp), so that no more than one piles up. What holds the name, and
// whatever merely looks like such a folder, is left as it is.
// Folders are made with mode 0700; one that is already there must be a real
// folder of this user's with no access for group or others. The text goes
// into a fresh file (0600) that is then renamed over the name, so frpc never
// reads a half-written or foreign file. Nothing outside the folder is opened
// or written, and no open waits on a FIFO or a device.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/outcome.hpp"

namespace mirthwick {

inline constexpr std::string_view frpc_config_name = "mirthwick_frpc.toml";

// The folders the file is meant for, first choice first.
struct FrpcConfigFolders {
  std::optional<std::string> runtime;  // "$XDG_RUNTIME_DIR/mirthwick", where that is an absolute path
  std::string temporary;               // "<TMPDIR, else /tmp>/mirthwick-<uid>"
};

FrpcConfigFolders frpc_config_folders();

// Writes `text` as the whole file; gives its path, or the reason it could
// not (a system error text, or why the folder is refused, naming the
// folder).
Outcome<std::string> write_frpc_config(std::string_view text);

}  // namespace mirthwick
