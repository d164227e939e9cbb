// What every room command and room task may copy and hold: the async
// runtime's executor, its number of threads and the resolver of embedded files.
#pragma once

#include <boost/asio/any_io_executor.hpp>

#include "assets/embedded_files.hpp"

namespace mirthwick {

struct ServicesHandle {
  boost::asio::any_io_executor executor;
  const AssetResolver* assets = nullptr;
  unsigned threads = 1;  // of the runtime's pool
};

}  // namespace mirthwick
