#include "runtime/async_runtime.hpp"

#include <algorithm>

namespace mirthwick {

AsyncRuntime::AsyncRuntime(unsigned threads) : work_(io_.get_executor()) {
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { io_.run(); });
}

AsyncRuntime::~AsyncRuntime() {
  work_.reset();
  io_.stop();
  for (auto& t : threads_) t.join();
}

}  // namespace mirthwick
