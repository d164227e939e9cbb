// Shared names of the room service's networking: the three ports and the
// completion token that gives errors as values instead of throwing.
#pragma once

#include <cstdint>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace mirthwick {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;

inline constexpr std::uint16_t WEB_PORT = 9526;
inline constexpr std::uint16_t WS_PORT = 9527;
inline constexpr std::uint16_t BEACON_PORT = 9528;

// co_await op(..., use_nothrow) yields (error_code, results...).
inline constexpr auto use_nothrow = asio::as_tuple(asio::use_awaitable);

}  // namespace mirthwick
