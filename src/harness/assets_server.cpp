#include "harness/assets_server.hpp"

#include <chrono>
#include <string>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace mirthwick {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

asio::awaitable<void> serve_one(tcp::socket socket, ServicesHandle app) {
  beast::tcp_stream stream(std::move(socket));
  stream.expires_after(std::chrono::seconds(10));
  beast::flat_buffer buffer;
  http::request<http::string_body> request;
  auto [read_error, n] = co_await http::async_read(stream, buffer, request, use_nothrow);
  if (read_error) co_return;

  http::response<http::string_body> response;
  response.version(11);
  response.keep_alive(false);
  response.set(http::field::access_control_allow_origin, "*");
  response.set(http::field::cache_control, "no-cache");
  std::string_view target = request.target();
  target = target.substr(0, target.find('?'));
  if (target.starts_with('/')) target.remove_prefix(1);
  auto file = app.assets ? app.assets->get(target) : std::nullopt;
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    response.result(http::status::method_not_allowed);
  } else if (!file) {
    response.result(http::status::not_found);
    response.body() = "Not Found";
  } else {
    response.result(http::status::ok);
    response.set(http::field::content_type, file->content_type);
    response.body() = std::move(file->bytes);
  }
  response.prepare_payload();
  if (request.method() == http::verb::head) {
    http::response_serializer<http::string_body> serializer(response);
    co_await http::async_write_header(stream, serializer, use_nothrow);
  } else {
    co_await http::async_write(stream, response, use_nothrow);
  }
  boost::system::error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

asio::awaitable<void> accept_loop(std::shared_ptr<tcp::acceptor> acceptor, ServicesHandle app) {
  while (acceptor->is_open()) {
    asio::any_io_executor strand = asio::make_strand(app.executor);
    auto [ec, socket] = co_await acceptor->async_accept(strand, use_nothrow);
    if (!ec) asio::co_spawn(strand, serve_one(std::move(socket), app), asio::detached);
  }
}

}  // namespace

std::uint16_t start_assets_server(const ServicesHandle& app, std::uint16_t port) {
  auto acceptor = std::make_shared<tcp::acceptor>(asio::make_strand(app.executor));
  tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  boost::system::error_code ec;
  acceptor->open(endpoint.protocol(), ec);
  if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor->bind(endpoint, ec);
  if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return 0;
  std::uint16_t bound = acceptor->local_endpoint().port();
  asio::co_spawn(acceptor->get_executor(), accept_loop(acceptor, app), asio::detached);
  return bound;
}

}  // namespace mirthwick
