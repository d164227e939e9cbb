/*
 * Opens and closes the host's LAN room as coroutines over the shared HostState. A start first
 * takes down the current room and the tunnel, pauses, builds the record, and then moves to the
 * rooms' strand, where open_room binds both ports, publishes the record and launches the web
 * server, the relay listener and the beacon. A stop runs the same teardown and then clears the
 * record. The record is guarded by its mutex, while the current session is replaced only on the
 * rooms' strand.
 */
#include "lan_room/room_commands.hpp"

#include <chrono>
#include <cstdio>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "lan_room/beacon.hpp"
#include "lan_room/lan_address.hpp"
#include "lan_room/room_channel.hpp"
#include "lan_room/room_control.hpp"
#include "lan_room/room_services.hpp"
#include "lan_room/web_server.hpp"
#include "lan_room/ws_listener.hpp"
#include "text/os_error.hpp"
#include "tunnel/tunnel_stop.hpp"

namespace mirthwick {

namespace {

constexpr auto restart_pause = std::chrono::milliseconds(150);

// Each step runs only if the one before succeeded, so ec keeps the first error; the acceptor may
// be left open on failure.
bool bind_listener(tcp::acceptor& acceptor, std::uint16_t port, boost::system::error_code& ec) {
  tcp::endpoint endpoint(asio::ip::address_v4::any(), port);
  acceptor.open(endpoint.protocol(), ec);
  // Connections of an earlier room may still hold the port in TIME_WAIT.
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  return !ec;
}

void clear_room(HostState& state) {
  state.running->store(false);
  std::lock_guard lock(state.room_info->mutex);
  state.room_info->record.reset();
}

// The synchronous part of the start, on the rooms' strand: nothing of another
// start or stop interleaves with it.
asio::awaitable<Outcome<RoomBeacon>> open_room(ServicesHandle app, std::shared_ptr<HostState> state, RoomBeacon record,
                                               asio::ip::address_v4 lan) {
  auto strand = co_await asio::this_coro::executor;
  // A start that overlapped this one may have opened a room since our stop.
  end_connections_later(state->rooms->replace_current(nullptr));

  // The web acceptor gets a strand of its own, while the relay acceptor shares the rooms' strand,
  // on which RoomSession also puts the beacon.
  tcp::acceptor web(asio::make_strand(app.executor));
  tcp::acceptor ws(strand);
  boost::system::error_code ec;
  const char* failed = nullptr;
  if (!bind_listener(web, WEB_PORT, ec)) {
    failed = "9526 端口监听失败: ";
  } else if (!bind_listener(ws, WS_PORT, ec)) {
    failed = "9527 端口监听失败: ";
  }
  if (failed) {
    std::string line = failed + os_error_text(ec);
    std::fprintf(stderr, "%s\n", line.c_str());
    boost::system::error_code ignored;
    // The web port may already be bound when the relay port fails, so both are closed here; a
    // separate error code takes the results.
    web.close(ignored);
    ws.close(ignored);
    clear_room(*state);
    co_return Outcome<RoomBeacon>::failure(std::move(line));
  }

  {
    std::lock_guard lock(state->room_info->mutex);
    // Copied, not moved, because the same record is also the answer returned at the end.
    state->room_info->record = record;
  }
  state->running->store(true);

  // Relaying gets a strand apart from the rooms' strand, so closing listeners and passing texts do
  // not queue behind each other.
  auto channel = std::make_shared<RoomChannel>(asio::make_strand(app.executor));
  // One web listener per thread of the pool, so that requests are answered on all of them.
  auto web_listeners = share_listening(std::move(web), app.threads, app.executor);
  auto session = std::make_shared<RoomSession>(std::move(web_listeners), std::move(ws), channel);
  auto room = std::make_shared<const RoomServices>(RoomServices{app, session, state->running, channel, state->room_info});
  start_web_server(room);
  asio::co_spawn(strand, accept_ws_connections(room), asio::detached);
  asio::co_spawn(strand, send_room_beacons(room, lan), asio::detached);
  // The slot was emptied at the top and nothing has suspended since, so no room is closed here.
  // The session is moved only now, after RoomServices took its own reference.
  state->rooms->replace_current(std::move(session));
  co_return Outcome<RoomBeacon>::success(std::move(record));
}

}  // namespace

asio::awaitable<Outcome<RoomBeacon>> start_host_room(ServicesHandle app, std::shared_ptr<HostState> state,
                                                     std::string room_id, std::string host_name) {
  state->running->store(false);
  // Completes once the old sockets are closed, so the pause below starts after the ports were
  // given up.
  co_await stop_current_room(state->rooms);
  stop_tunnel(*state->tunnel);

  asio::steady_timer pause(co_await asio::this_coro::executor, restart_pause);
  co_await pause.async_wait(use_nothrow);

  const asio::ip::address_v4 lan = choose_lan_ipv4();
  const std::string address = lan.to_string();
  RoomBeacon record;
  record.roomId = std::move(room_id);
  record.hostName = std::move(host_name);
  record.wsUrl = "ws://" + address + ":" + std::to_string(WS_PORT);
  // The relay URL is embedded as the ws query value without percent-encoding.
  record.webUrl = "http://" + address + ":" + std::to_string(WEB_PORT) + "/?ws=" + record.wsUrl;
  record.locked = false;
  record.playerCount = 1;

  // Overlapping starts may both get this far; the strand runs their open_room calls one after the
  // other, and the later one replaces the earlier room.
  co_return co_await asio::co_spawn(state->rooms->strand(app.executor),
                                    open_room(app, state, std::move(record), lan), asio::use_awaitable);
}

asio::awaitable<void> stop_host_room(std::shared_ptr<HostState> state) {
  state->running->store(false);
  co_await stop_current_room(state->rooms);
  stop_tunnel(*state->tunnel);
  // Taken after the last co_await, so the mutex is never held across a suspension.
  std::lock_guard lock(state->room_info->mutex);
  state->room_info->record.reset();
}

}  // namespace mirthwick
