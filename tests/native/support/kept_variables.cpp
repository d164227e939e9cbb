/*
 * Copies the named variables' values at construction and restores them at destruction; one that
 * was unset is kept as nullopt, so it is unset again, not left empty.
 */
#include "support/kept_variables.hpp"

#include <cstdlib>

namespace mirthwick::test {

KeptVariables::KeptVariables(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
}

KeptVariables::~KeptVariables() {
  for (const auto& [name, value] : kept_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

}  // namespace mirthwick::test
