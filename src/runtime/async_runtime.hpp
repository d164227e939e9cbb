// The multi-threaded async runtime: one io_context run by a small pool of
// threads, kept alive until the runtime is destroyed.
#pragma once

#include <thread>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace mirthwick {

class AsyncRuntime {
 public:
  explicit AsyncRuntime(unsigned threads = 0);
  ~AsyncRuntime();
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;

  boost::asio::any_io_executor executor() { return io_.get_executor(); }
  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

 private:
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::vector<std::thread> threads_;
};

}  // namespace mirthwick
