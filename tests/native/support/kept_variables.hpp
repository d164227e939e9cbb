// Environment variables that a test changes, put back as they were (set or
// unset) when the keeper goes.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirthwick::test {

class KeptVariables {
 public:
  explicit KeptVariables(std::initializer_list<const char*> names);
  ~KeptVariables();
  KeptVariables(const KeptVariables&) = delete;
  KeptVariables& operator=(const KeptVariables&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

}  // namespace mirthwick::test
