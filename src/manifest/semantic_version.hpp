// A semantic version (major.minor.patch, optional pre-release and build).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mirthwick {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // without the "-"
  std::string build;        // without the "+"

  // Throws std::invalid_argument when `text` is not a semantic version.
  static SemanticVersion parse(std::string_view text);
  std::string to_string() const;
  bool operator==(const SemanticVersion&) const = default;
};

}  // namespace mirthwick
