// The LAN web server's one answer to a plain (not upgrade) request: from the
// bytes of its head as read to the header block and the body, byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <boost/asio/buffer.hpp>

#include "assets/embedded_files.hpp"

namespace mirthwick {

// The fixed answers, byte for byte. A brotli answer adds "Content-Encoding: br"
// and "Vary: Accept-Encoding" after the length.
std::string ok_head(const std::string& content_type, std::size_t length, bool brotli = false);
inline constexpr std::string_view not_found_head =
    "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 9\r\n"
    "Connection: close\r\n\r\n";
inline constexpr std::string_view not_found_body = "Not Found";
inline constexpr std::string_view method_not_allowed_answer =
    "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

struct WebAnswer {
  std::string head;
  boost::asio::const_buffer body;  // borrowed from the resolver or a constant; empty for HEAD
  bool shutdown_first = true;      // false for 405: closed without a shutdown

  std::array<boost::asio::const_buffer, 2> buffers() const { return {boost::asio::buffer(head), body}; }
};

// GET and HEAD of the embedded files, else 405. A file goes out as its
// embedded brotli stream when the request takes br and the stream is the
// smaller. `assets` may be null (no files: every path is not found).
WebAnswer answer_request(std::string_view request, const AssetResolver* assets);

}  // namespace mirthwick
