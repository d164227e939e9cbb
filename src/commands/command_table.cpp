#include "commands/command_table.hpp"

#include <exception>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>
#include <boost/json/serialize.hpp>

#include "lan_room/host_state.hpp"
#include "lan_room/lan_address.hpp"
#include "lan_room/net.hpp"
#include "lan_room/room_commands.hpp"
#include "lan_room/scan.hpp"
#include "commands/command_args.hpp"
#include "tunnel/public_tunnel.hpp"

namespace mirthwick {

namespace {

constexpr std::string_view stop_host_room_name = "stop_host_room";
constexpr std::string_view scan_lan_rooms_name = "scan_lan_rooms";
constexpr std::string_view start_host_room_name = "start_host_room";
constexpr std::string_view get_local_ws_url_name = "get_local_ws_url";
constexpr std::string_view start_public_tunnel_name = "start_public_tunnel";

// Runs a task command on the runtime; whatever happens, it answers once.
template <class Body>
void spawn_task(const asio::any_io_executor& executor, Responder respond, Body body) {
  asio::co_spawn(
      asio::make_strand(executor),
      [respond, body = std::move(body)]() mutable -> asio::awaitable<void> {
        try {
          co_await body(respond);
        } catch (const std::exception& e) {
          respond(false, e.what());
        }
      },
      asio::detached);
}

// Answers once the room's sockets are closed, so the page (or a test) that
// hears the answer never sees the old room accept or announce again.
void run_stop_host_room(const CommandContext& call, Responder respond) {
  auto state = read_state_arg(call, stop_host_room_name);
  if (!state) return respond(false, state.error());
  spawn_task(call.app.executor, std::move(respond),
             [state = state.value()](Responder& respond) -> asio::awaitable<void> {
               co_await stop_host_room(state);
               respond(true, "null");
             });
}

void run_get_local_ws_url(const Responder& respond) {
  std::string url = "ws://" + choose_lan_ipv4().to_string() + ":" + std::to_string(WS_PORT);
  respond(true, boost::json::serialize(boost::json::string_view(url)));
}

void run_start_host_room(const boost::json::value& args, const CommandContext& call, Responder respond) {
  spawn_task(call.app.executor, std::move(respond),
             [args, call](Responder& respond) -> asio::awaitable<void> {
               auto state = read_state_arg(call, start_host_room_name);
               if (!state) co_return respond(false, state.error());
               auto room_id = read_text_arg(args, "roomId", start_host_room_name);
               if (!room_id) co_return respond(false, room_id.error());
               auto host_name = read_text_arg(args, "hostName", start_host_room_name);
               if (!host_name) co_return respond(false, host_name.error());
               auto room = co_await start_host_room(call.app, state.value(), std::move(room_id).value(),
                                                    std::move(host_name).value());
               if (!room) co_return respond(false, room.error());
               respond(true, room_beacon_to_json(room.value()));
             });
}

void run_scan_lan_rooms(const CommandContext& call, Responder respond) {
  spawn_task(call.app.executor, std::move(respond), [](Responder& respond) -> asio::awaitable<void> {
    auto rooms = co_await scan_lan_rooms();
    if (!rooms) co_return respond(false, rooms.error());
    respond(true, room_beacon_list_to_json(rooms.value()));
  });
}

void run_start_public_tunnel(const boost::json::value& args, const CommandContext& call, Responder respond) {
  spawn_task(call.app.executor, std::move(respond),
             [args, call](Responder& respond) -> asio::awaitable<void> {
               auto state = read_state_arg(call, start_public_tunnel_name);
               if (!state) co_return respond(false, state.error());
               auto config = read_frp_config_arg(args, "config", start_public_tunnel_name);
               if (!config) co_return respond(false, config.error());
               auto info = co_await start_public_tunnel(call.app.executor, state.value()->tunnel,
                                                        std::move(config).value(), WEB_PORT);
               if (!info) co_return respond(false, info.error());
               respond(true, serialize_tunnel_info(info.value()));
             });
}

}  // namespace

Dispatch dispatch_command(std::string_view name, const boost::json::value& args, const CommandContext& call,
                          Responder respond) {
  // The length decides which names can match before any content is read.
  switch (name.size()) {
    case 14:
      if (name == stop_host_room_name) {
        run_stop_host_room(call, std::move(respond));
        return Dispatch::handled;
      }
      if (name == scan_lan_rooms_name) {
        run_scan_lan_rooms(call, std::move(respond));
        return Dispatch::handled;
      }
      return Dispatch::not_handled;
    case 15:
      if (name != start_host_room_name) return Dispatch::not_handled;
      run_start_host_room(args, call, std::move(respond));
      return Dispatch::handled;
    case 16:
      if (name != get_local_ws_url_name) return Dispatch::not_handled;
      run_get_local_ws_url(respond);
      return Dispatch::handled;
    case 19:
      if (name != start_public_tunnel_name) return Dispatch::not_handled;
      run_start_public_tunnel(args, call, std::move(respond));
      return Dispatch::handled;
    default:
      return Dispatch::not_handled;
  }
}

}  // namespace mirthwick
