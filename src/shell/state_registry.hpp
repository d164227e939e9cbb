// Shared state by type, one value per type, kept for the life of the process.
#pragma once

#include <map>
#include <memory>
#include <typeindex>

namespace mirthwick {

class StateRegistry {
 public:
  // Registers `value` as the state of type T; a second value of the same
  // type is refused (returns false) and the first one stays.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    return values_.emplace(std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(value))).second;
  }

  // The registered T, or null when none was registered.
  template <class T>
  std::shared_ptr<T> get() const {
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace mirthwick
