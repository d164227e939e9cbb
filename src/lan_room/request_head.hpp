// The head of one request on the web port as it comes in, in up to
// `request_head_max` bytes: the choice between a file and the upgrade waits
// for its blank line, since a proxy or the tunnel may split it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include <boost/asio/buffer.hpp>

namespace mirthwick {

inline constexpr std::size_t request_head_max = 4096;

class RequestHead {
 public:
  boost::asio::mutable_buffer free_space() { return boost::asio::buffer(bytes_.data() + size_, bytes_.size() - size_); }
  void add(std::size_t n) {
    size_ += n;
    // The blank line may straddle the last reads.
    const std::size_t from = searched_ >= 2 ? searched_ - 2 : 0;
    if (!blank_line_) blank_line_ = holds_blank_line(text().substr(from));
    searched_ = size_;
  }
  std::string_view text() const { return {bytes_.data(), size_}; }
  bool empty() const { return size_ == 0; }
  // Its blank line is in, or there is no room for more.
  bool complete() const { return blank_line_ || size_ == bytes_.size(); }

 private:
  // A line's end followed by an empty line. HTTP/1.1 lets a server take a
  // bare line feed as a line's end, so "\n\n", "\r\n\n" and "\n\r\n" end a
  // head as "\r\n\r\n" does.
  static bool holds_blank_line(std::string_view text) {
    return text.find("\n\n") != std::string_view::npos || text.find("\n\r\n") != std::string_view::npos;
  }

  std::array<char, request_head_max> bytes_;
  std::size_t size_ = 0;
  std::size_t searched_ = 0;
  bool blank_line_ = false;
};

}  // namespace mirthwick
