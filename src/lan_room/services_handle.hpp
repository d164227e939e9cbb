// What every room command and room task may copy and hold: the async
// runtime's executor and the resolver of embedded files.
#pragma once

#include <boost/asio/any_io_executor.hpp>

#include "assets/embedded_files.hpp"

namespace mirthwick {

struct ServicesHandle {
  boost::asio::any_io_executor executor;
  const AssetResolver* assets = nullptr;
};

}  // namespace mirthwick
