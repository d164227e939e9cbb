// The file plugin's operations on a path the scope has placed beneath one of
// its folders. Each answers JSON on success or the failure text, which names
// `shown`, the path as the page gave it. Blocking: run them off the window's
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "shell/beneath.hpp"
#include "shell/resource_table.hpp"

namespace mirthwick {

struct FsAnswer {
  bool ok;
  std::string payload;
};

// The most that read_file and read_text_file read: read_file answers about
// four bytes of JSON per byte, which the bridge and the page copy again.
inline constexpr std::uint64_t kWholeReadLimit = 64 * 1024 * 1024;

struct WriteOptions {
  bool append = false;
  bool create = true;
  bool create_new = false;
  unsigned mode = 0644;  // permission bits only
};

FsAnswer fs_exists(const BeneathPath& path, const std::string& shown);
FsAnswer fs_mkdir(const BeneathPath& path, const std::string& shown, bool recursive, unsigned mode);
// [{"name","isDirectory","isFile","isSymlink"}], links not followed.
FsAnswer fs_read_dir(const BeneathPath& path, const std::string& shown);
// The bytes as an array of numbers; a file past kWholeReadLimit is refused.
FsAnswer fs_read_file(const BeneathPath& path, const std::string& shown);
// The text, each invalid UTF-8 sequence read as U+FFFD; refused past the
// same limit.
FsAnswer fs_read_text_file(const BeneathPath& path, const std::string& shown);
FsAnswer fs_write_file(const BeneathPath& path, const std::string& shown, const std::string& bytes,
                       WriteOptions options);

// A text file read in pages of lines, a block at a time: the reader holds at
// most one line (or piece of one) and a block, never the whole file.
class TextLines : public Resource {
 public:
  static constexpr size_t kPageLines = 256;
  static constexpr size_t kPageBytes = 64 * 1024;
  // A line longer than this comes back in pieces of at most this many bytes
  // (cut between UTF-8 characters), each counted as a line of its own.
  static constexpr size_t kLineBytes = 1024 * 1024;

  TextLines(UniqueFd fd, std::string shown) : fd_(std::move(fd)), shown_(std::move(shown)) {}
  // {"lines":[...],"done":bool}: up to kPageLines lines (without their line
  // ends), fewer once kPageBytes are gathered; `done` (also set in
  // `finished`) with the last page or a failure.
  FsAnswer next_page(bool& finished);

 private:
  std::mutex mutex_;
  UniqueFd fd_;
  std::string shown_;
  std::string pending_;
  bool end_ = false;
};

// Opens a regular file beneath its folder for `fs_read_*`; answers the
// failure text through `error` otherwise.
std::shared_ptr<TextLines> open_text_lines(const BeneathPath& path, const std::string& shown, std::string& error);

}  // namespace mirthwick
