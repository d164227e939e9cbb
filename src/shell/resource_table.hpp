// Objects the page holds by number between calls (a file read in pages),
// until it closes them or they end by themselves. Safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "shell/state_registry.hpp"

namespace mirthwick {

class Resource {
 public:
  virtual ~Resource() = default;
};

class ResourceTable {
 public:
  // Answers the new resource's id (never 0, never reused).
  std::uint32_t add(std::shared_ptr<Resource> resource) {
    std::lock_guard lock(mutex_);
    std::uint32_t rid = ++last_;
    items_.emplace(rid, std::move(resource));
    return rid;
  }

  // The resource `rid` when it is open and of type T.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    std::lock_guard lock(mutex_);
    auto it = items_.find(rid);
    return it == items_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
  }

  // False when `rid` was not open.
  bool close(std::uint32_t rid) {
    std::lock_guard lock(mutex_);
    return items_.erase(rid) == 1;
  }

 private:
  mutable std::mutex mutex_;
  std::uint32_t last_ = 0;
  std::map<std::uint32_t, std::shared_ptr<Resource>> items_;
};

// The application's one table, registered in `states` on first use.
inline std::shared_ptr<ResourceTable> shared_resources(StateRegistry& states) {
  states.manage(std::make_shared<ResourceTable>());
  return states.get<ResourceTable>();
}

}  // namespace mirthwick
