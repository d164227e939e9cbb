// The head of one request on the web port as it comes in, in up to
// `request_head_max` bytes: the choice between a file and the upgrade waits
// for its blank line, since a proxy or the tunnel may split it. The relay's
// handshake finds the end of a head the same way.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include <boost/asio/buffer.hpp>

namespace mirthwick {

inline constexpr std::size_t request_head_max = 4096;

// Where a head ends: just past its blank line, npos while it has none.
// HTTP/1.1 lets a server take a bare line feed as a line's end, so "\n\n",
// "\r\n\n" and "\n\r\n" end a head as "\r\n\r\n" does.
inline std::size_t head_end(std::string_view text) {
  const std::size_t lf_lf = text.find("\n\n");
  const std::size_t lf_crlf = text.find("\n\r\n");
  if (lf_lf == std::string_view::npos && lf_crlf == std::string_view::npos) return std::string_view::npos;
  return lf_lf < lf_crlf ? lf_lf + 2 : lf_crlf + 3;
}

// Whether every line feed of `head` ends a CRLF.
inline bool lines_end_in_crlf(std::string_view head) {
  for (std::size_t at = head.find('\n'); at != std::string_view::npos; at = head.find('\n', at + 1)) {
    if (at == 0 || head[at - 1] != '\r') return false;
  }
  return true;
}

class RequestHead {
 public:
  boost::asio::mutable_buffer free_space() { return boost::asio::buffer(bytes_.data() + size_, bytes_.size() - size_); }
  void add(std::size_t n) {
    size_ += n;
    // The blank line may straddle the last reads.
    const std::size_t from = searched_ >= 2 ? searched_ - 2 : 0;
    if (!blank_line_) blank_line_ = head_end(text().substr(from)) != std::string_view::npos;
    searched_ = size_;
  }
  std::string_view text() const { return {bytes_.data(), size_}; }
  bool empty() const { return size_ == 0; }
  // Its blank line is in, or there is no room for more.
  bool complete() const { return blank_line_ || size_ == bytes_.size(); }

 private:
  std::array<char, request_head_max> bytes_;
  std::size_t size_ = 0;
  std::size_t searched_ = 0;
  bool blank_line_ = false;
};

}  // namespace mirthwick
