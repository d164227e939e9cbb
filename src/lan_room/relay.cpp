#include "lan_room/relay.hpp"

#include <chrono>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/json/parse.hpp>

#include "lan_room/relay_client.hpp"

namespace mirthwick {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// A connection that never completes its handshake must not hold its task.
constexpr auto handshake_limit = std::chrono::seconds(10);

}  // namespace

std::optional<bool> room_lock_value(std::string_view text) {
  // Most texts are room states: skip the parse when the text cannot be a lock
  // message (not an object, or no "ROOM_LOCK" that is not escaped somehow).
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '{') return std::nullopt;
  if (text.find("ROOM_LOCK") == std::string_view::npos && text.find('\\') == std::string_view::npos) {
    return std::nullopt;
  }
  boost::system::error_code ec;
  boost::json::value value = boost::json::parse(text, ec);
  if (ec || !value.is_object()) return std::nullopt;
  const auto& object = value.get_object();
  auto type = object.find("type");
  if (type == object.end() || !type->value().is_string() || type->value().get_string() != "ROOM_LOCK") {
    return std::nullopt;
  }
  auto locked = object.find("locked");
  if (locked == object.end() || !locked->value().is_bool()) return std::nullopt;
  return locked->value().get_bool();
}

asio::awaitable<void> upgrade_and_relay(tcp::socket socket, std::shared_ptr<RoomChannel> channel,
                                        std::shared_ptr<RoomInfo> room_info) {
  boost::system::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);  // room texts go out at once
  WsStream ws(std::move(socket));
  ws.auto_fragment(false);
  beast::get_lowest_layer(ws).expires_after(handshake_limit);
  auto [ec] = co_await ws.async_accept(use_nothrow);
  if (ec) co_return;  // the socket closes with the stream
  beast::get_lowest_layer(ws).expires_never();
  co_await relay_socket(std::move(ws), std::move(channel), std::move(room_info));
}

asio::awaitable<void> relay_socket(WsStream ws, std::shared_ptr<RoomChannel> channel,
                                   std::shared_ptr<RoomInfo> room_info) {
  auto client = std::make_shared<RelayClient>(std::move(ws));
  co_await client->run(std::move(channel), std::move(room_info));
}

RelayClient::RelayClient(WsStream ws) : ws_(std::move(ws)), wake_(ws_.get_executor()) {
  ws_.text(true);
}

void RelayClient::deliver(const SharedText& text) {
  asio::post(ws_.get_executor(), [self = shared_from_this(), text] { self->queue(text); });
}

void RelayClient::queue(SharedText text) {
  if (forwarder_done_) return;
  backlog_.push(std::move(text));
  wake_.cancel();
}

asio::awaitable<void> RelayClient::run(std::shared_ptr<RoomChannel> channel, std::shared_ptr<RoomInfo> room_info) {
  channel->subscribe(shared_from_this());
  asio::co_spawn(ws_.get_executor(), forward(shared_from_this()), asio::detached);

  beast::flat_buffer buffer;
  while (true) {
    auto [ec, n] = co_await ws_.async_read(buffer, use_nothrow);
    if (ec) break;  // closing handshake done, connection gone, or protocol error
    if (ws_.got_text()) {
      std::string text = beast::buffers_to_string(buffer.data());
      if (auto locked = room_lock_value(text)) {
        std::lock_guard lock(room_info->mutex);
        if (room_info->record) room_info->record->locked = *locked;
      }
      channel->send(std::move(text));
    }
    buffer.consume(buffer.size());
  }
  end();
}

asio::awaitable<void> RelayClient::forward(std::shared_ptr<RelayClient> self [[maybe_unused]]) {
  while (!ended_) {
    if (backlog_.empty()) {
      wake_.expires_at(asio::steady_timer::time_point::max());
      co_await wake_.async_wait(use_nothrow);
      continue;
    }
    // A client that fell behind simply goes on from the oldest text kept.
    backlog_.take_lost();
    SharedText text = backlog_.pop();
    auto [ec, n] = co_await ws_.async_write(asio::buffer(*text), use_nothrow);
    if (ec) break;
  }
  forwarder_done_ = true;
  backlog_ = TextBacklog{};
}

void RelayClient::end() {
  ended_ = true;
  wake_.cancel();
  boost::system::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

}  // namespace mirthwick
