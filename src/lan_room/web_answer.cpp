#include "lan_room/web_answer.hpp"

#include <optional>

#include "lan_room/accept_encoding.hpp"
#include "lan_room/request_line.hpp"
#include "lan_room/static_assets.hpp"

namespace mirthwick {

namespace asio = boost::asio;

std::string ok_head(const std::string& content_type, std::size_t length, bool brotli) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + content_type + "\r\nContent-Length: " + std::to_string(length) +
         (brotli ? "\r\nContent-Encoding: br\r\nVary: Accept-Encoding" : "") +
         "\r\nCache-Control: no-cache\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n";
}

WebAnswer answer_request(std::string_view request, const AssetResolver* assets) {
  RequestLine line = parse_request_line(request);
  if (line.method != "GET" && line.method != "HEAD") {
    return WebAnswer{std::string(method_not_allowed_answer), {}, false};
  }
  const bool with_body = line.method == "GET";
  std::optional<AssetView> file;
  if (assets) file = serve_static_asset(*assets, line.path);
  if (!file) {
    return WebAnswer{std::string(not_found_head), with_body ? asio::buffer(not_found_body) : asio::const_buffer()};
  }
  // The embedded brotli stream goes out as it is to a client that takes it.
  const bool brotli = file->brotli.size() < file->bytes.size() && accepts_brotli(request);
  const asio::const_buffer body = brotli ? asio::buffer(file->brotli) : asio::buffer(file->bytes);
  return WebAnswer{ok_head(file->content_type, body.size(), brotli), with_body ? body : asio::const_buffer()};
}

}  // namespace mirthwick
