/*
 * Carries out the page's file operations through the `*_beneath` helpers and turns each result
 * into JSON or a failure text. Reads and writes go through `open_regular`, which lets only regular
 * files pass; whole-file reads share `read_bytes` and its size limit. Long texts take another way:
 * `open_text_lines` opens a reader once, and `next_page` is then called until it reports the end.
 * Apart from that reader, which guards its buffer with a mutex, the operations keep no state
 * between calls.
 */
#include "shell/fs_operations.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "text/os_error.hpp"
#include "text/utf8.hpp"

namespace mirthwick {

namespace json = boost::json;

namespace {

FsAnswer failed(const char* what, const std::string& shown, int err) {
  return {false, std::string("failed to ") + what + " at path: " + shown + " with error: " + os_error_text(err)};
}

// A regular file only: a FIFO or a device could hold the reader forever.
int open_regular(const BeneathPath& path, int flags, mode_t mode, UniqueFd& out) {
  UniqueFd fd;
  // Without O_NONBLOCK the open itself could wait, for instance on a FIFO that has no writer,
  // before the type check below is reached.
  if (int err = open_beneath(path, flags | O_NONBLOCK, mode, fd)) return err;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  // F_SETFL replaces the status flags as a whole: passing only O_APPEND clears O_NONBLOCK and
  // keeps appending.
  if (::fcntl(fd.get(), F_SETFL, flags & (O_APPEND)) != 0) return errno;
  out = std::move(fd);
  return 0;
}

// `held`: how much the file holds, as "N bytes".
std::string too_large_text(const std::string& shown, const std::string& held) {
  return "failed to read file at path: " + shown + " with error: the file holds " + held + ", more than the " +
         std::to_string(kWholeReadLimit) + " bytes (" +
         std::to_string(kWholeReadLimit >> 20) + " MiB) that this command reads";
}

FsAnswer read_bytes(const BeneathPath& path, const std::string& shown, std::string& bytes) {
  UniqueFd fd;
  if (int err = open_regular(path, O_RDONLY, 0, fd)) return failed("open file", shown, err);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return failed("read file", shown, errno);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // Checked before the reserve, so a huge file costs no memory. `read_to_end` gets the same limit
  // because the size can change after fstat.
  if (size > kWholeReadLimit) return {false, too_large_text(shown, std::to_string(size) + " bytes")};
  bytes.reserve(size);
  int err = read_to_end(fd.get(), kWholeReadLimit, bytes);
  if (err == EFBIG) return {false, too_large_text(shown, "more bytes")};  // it grew meanwhile
  if (err) return failed("read file", shown, err);
  return {true, {}};
}

}  // namespace

FsAnswer fs_exists(const BeneathPath& path, const std::string& shown) {
  struct stat st;
  int err = stat_beneath(path, st);
  if (err == 0) return {true, "true"};
  // ENOTDIR means that a parent in the path is a file, so nothing can exist below it: that is a
  // plain "false", not a failure.
  if (err == ENOENT || err == ENOTDIR) return {true, "false"};
  return failed("check existence of path", shown, err);
}

FsAnswer fs_mkdir(const BeneathPath& path, const std::string& shown, bool recursive, unsigned mode) {
  if (int err = mkdir_beneath(path, recursive, static_cast<mode_t>(mode & 0777))) {
    return failed("create directory", shown, err);
  }
  return {true, "null"};
}

FsAnswer fs_read_dir(const BeneathPath& path, const std::string& shown) {
  UniqueFd fd;
  if (int err = open_beneath(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK, 0, fd)) {
    return failed("read directory", shown, err);
  }
  DIR* dir = ::fdopendir(fd.get());
  if (!dir) return failed("read directory", shown, errno);
  // The DIR stream owns the descriptor from here and closedir closes it; keeping it in `fd` too
  // would close it twice. When fdopendir fails, `fd` still closes it.
  fd.release();
  json::array entries;
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    // The types describe the entry itself: a link to a folder has isSymlink true and isDirectory
    // false, and a socket has all three false.
    entries.push_back(json::object{{"name", utf8_lossy(name)},
                                   {"isDirectory", S_ISDIR(st.st_mode)},
                                   {"isFile", S_ISREG(st.st_mode)},
                                   {"isSymlink", S_ISLNK(st.st_mode)}});
  }
  int err = errno;
  ::closedir(dir);
  if (err) return failed("read directory", shown, err);
  return {true, json::serialize(entries)};
}

FsAnswer fs_read_file(const BeneathPath& path, const std::string& shown) {
  std::string bytes;
  FsAnswer a = read_bytes(path, shown, bytes);
  if (!a.ok) return a;
  std::string out = "[";
  // A byte takes at most four characters, as in "255,", and the brackets add two, so the string
  // does not grow again.
  out.reserve(bytes.size() * 4 + 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    // Where char is signed, the byte 0xFF would print as -1 without the cast; with it, it prints
    // as 255.
    out += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
  out += ']';
  return {true, std::move(out)};
}

FsAnswer fs_read_text_file(const BeneathPath& path, const std::string& shown) {
  std::string bytes;
  FsAnswer a = read_bytes(path, shown, bytes);
  if (!a.ok) return a;
  return {true, json::serialize(json::string(utf8_lossy(bytes)))};
}

FsAnswer fs_write_file(const BeneathPath& path, const std::string& shown, const std::string& bytes,
                       WriteOptions o) {
  int flags = O_WRONLY;
  flags |= o.append ? O_APPEND : 0;
  // `create_new` creates the file even when `create` is false, and O_EXCL makes the open fail if
  // the name already exists.
  if (o.create || o.create_new) flags |= O_CREAT;
  if (o.create_new) flags |= O_EXCL;
  UniqueFd fd;
  if (int err = open_regular(path, flags, static_cast<mode_t>(o.mode & 0777), fd)) {
    return failed("open file", shown, err);
  }
  // Truncated only once it is known to be a regular file of the scope.
  if (!o.append && ::ftruncate(fd.get(), 0) != 0) return failed("write file", shown, errno);
  if (int err = write_all(fd.get(), bytes)) return failed("write file", shown, err);
  // Some file systems report a failed write only at close, so its result counts. `release` comes
  // first so that the destructor does not close the descriptor again.
  if (::close(fd.release()) != 0) return failed("write file", shown, errno);
  return {true, "null"};
}

std::shared_ptr<TextLines> open_text_lines(const BeneathPath& path, const std::string& shown, std::string& error) {
  UniqueFd fd;
  if (int err = open_regular(path, O_RDONLY, 0, fd)) {
    error = failed("open file", shown, err).payload;
    return nullptr;
  }
  return std::make_shared<TextLines>(std::move(fd), shown);
}

namespace {

// Where a piece of an over-long line ends: at `limit`, or a little before so
// that no UTF-8 character is cut in two.
size_t piece_end(const std::string& text, size_t from, size_t limit) {
  // `text[cut]` is the first byte after the piece, so the text must be longer than from + limit.
  // With from 0, limit 10 and a three-byte character at bytes 8 to 10, the cut moves from 10 to 8.
  // Four continuation bytes in a row are not valid UTF-8, and the cut then stays at the limit.
  size_t cut = from + limit;
  for (int back = 0; back < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
  return (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80 ? from + limit : cut;
}

}  // namespace

FsAnswer TextLines::next_page(bool& finished) {
  // Set first so that a failed read also counts as finished and the caller can drop the reader.
  finished = true;
  // Held for the whole page: calls that overlap get successive pages instead of mixing their
  // reads.
  std::lock_guard lock(mutex_);
  json::array lines;
  size_t bytes = 0;
  size_t start = 0;     // the first byte of pending_ not yet answered
  size_t searched = 0;  // pending_ holds no line feed before this
  auto take = [&](size_t end, size_t next) {
    std::string_view line(pending_.data() + start, end - start);
    bytes += line.size();
    lines.push_back(json::string(utf8_lossy(line)));
    start = searched = next;
  };
  // The limits are tested between lines, so the last line taken can carry a page past kPageBytes.
  while (lines.size() < kPageLines && bytes < kPageBytes) {
    size_t newline = pending_.find('\n', searched);
    // The next search starts at the newly read bytes, so a long line is not scanned again after
    // every block.
    if (newline == std::string::npos) searched = pending_.size();
    size_t content = newline;  // the line's end without its CR
    if (newline != std::string::npos && newline > start && pending_[newline - 1] == '\r') --content;
    if (newline != std::string::npos && content - start <= kLineBytes) {
      take(content, newline + 1);
    } else if (pending_.size() - start > kLineBytes) {
      size_t cut = piece_end(pending_, start, kLineBytes);
      take(cut, cut);
    } else if (end_) {
      // A last line without a line feed still counts: "a\nb" gives a and b, while "a\n" gives only
      // a.
      if (start < pending_.size()) take(pending_.size(), pending_.size());
      break;
    } else {
      char buffer[16 * 1024];
      ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        return failed("read file", shown_, errno);
      }
      if (n == 0) {
        end_ = true;
      } else {
        pending_.append(buffer, static_cast<size_t>(n));
      }
    }
  }
  // Erased once per page, since removing each line separately would move the rest of the buffer
  // every time.
  pending_.erase(0, start);
  // The end is known only after a read returns zero bytes, so a page that fills up just before it
  // has `done` false and the next one may be empty.
  bool done = end_ && pending_.empty();
  finished = done;
  return {true, json::serialize(json::object{{"lines", std::move(lines)}, {"done", done}})};
}

}  // namespace mirthwick
