// An owned file descriptor, closed with its owner, a read of one to its end
// and a write of a whole text: shared by the file plugin and the tunnel,
// which open files themselves so that no open follows a link or waits on a
// FIFO.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace mirthwick {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// Appends what `fd` holds to `out`, up to its end: 0, the read's error, or
// EFBIG once `out` would hold more than `limit` bytes.
int read_to_end(int fd, std::uint64_t limit, std::string& out);

// Writes the whole of `text` to `fd`: 0 or the write's error.
int write_all(int fd, std::string_view text);

}  // namespace mirthwick
