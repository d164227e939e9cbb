// What the shell hands each page call besides its name and arguments: the
// async runtime for work off the window's thread (and its number of threads),
// and the embedded files.
#pragma once

#include <boost/asio/any_io_executor.hpp>

#include "assets/embedded_files.hpp"
#include "runtime/responder.hpp"

namespace mirthwick {

struct CallContext {
  boost::asio::any_io_executor executor;
  const AssetResolver* assets = nullptr;
  unsigned threads = 1;
};

}  // namespace mirthwick
