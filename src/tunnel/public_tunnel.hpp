// start_public_tunnel: publishes the LAN web server through the user's FRP
// server. Stops any running frpc, checks the settings, writes
// "mirthwick_frpc.toml" into a folder of this user's own, in the runtime
// folder or else the temporary one (frpc_config_file.hpp), starts frpc with
// it and waits up to 12 s for its verdict; on success frpc stays in the
// tunnel cell.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include "runtime/outcome.hpp"
#include "tunnel/frp_config.hpp"
#include "tunnel/frpc_process.hpp"
#include "tunnel/tunnel_cell.hpp"

namespace mirthwick {

// frpc's two output streams, ready for the watchers.
struct FrpcOutput {
  boost::asio::posix::stream_descriptor output;
  std::optional<boost::asio::posix::stream_descriptor> errors;  // none if it could not be taken
};

// Takes the output streams of a frpc just started. When standard output
// cannot be taken, frpc is killed (nobody would know of it) and none is
// given back.
std::optional<FrpcOutput> take_frpc_output(const boost::asio::any_io_executor& executor, const StartedFrpc& frpc);

// Publishes `local_port` (the LAN web server's); `executor` runs the output
// watchers.
boost::asio::awaitable<Outcome<TunnelInfo>> start_public_tunnel(boost::asio::any_io_executor executor,
                                                                std::shared_ptr<TunnelCell> tunnel,
                                                                FrpConfig config, std::uint16_t local_port);

}  // namespace mirthwick
