#include "manifest/semantic_version.hpp"

#include <cctype>
#include <limits>
#include <stdexcept>
#include <vector>

namespace mirthwick {

namespace {

[[noreturn]] void reject(std::string_view text, const char* why) {
  throw std::invalid_argument("invalid semantic version \"" + std::string(text) + "\": " + why);
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::uint64_t number(std::string_view text, std::string_view part) {
  if (!all_digits(part)) reject(text, "a version number is not a decimal number");
  if (part.size() > 1 && part.front() == '0') reject(text, "a version number has a leading zero");
  std::uint64_t value = 0;
  for (char c : part) {
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) reject(text, "a version number is too large");
    value = value * 10 + digit;
  }
  return value;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t end = s.find(sep, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Dot-separated identifiers of [0-9A-Za-z-], none empty; numeric ones of a
// pre-release have no leading zero.
void check_identifiers(std::string_view text, std::string_view ids, bool pre_release) {
  for (std::string_view id : split(ids, '.')) {
    if (id.empty()) reject(text, "an empty identifier");
    for (char c : id) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') reject(text, "an identifier holds a bad character");
    }
    if (pre_release && all_digits(id) && id.size() > 1 && id.front() == '0') {
      reject(text, "a numeric pre-release identifier has a leading zero");
    }
  }
}

}  // namespace

SemanticVersion SemanticVersion::parse(std::string_view text) {
  SemanticVersion v;
  std::string_view core = text;
  if (size_t plus = core.find('+'); plus != std::string_view::npos) {
    v.build = std::string(core.substr(plus + 1));
    check_identifiers(text, v.build, false);
    core = core.substr(0, plus);
  }
  if (size_t dash = core.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(core.substr(dash + 1));
    check_identifiers(text, v.pre_release, true);
    core = core.substr(0, dash);
  }
  auto parts = split(core, '.');
  if (parts.size() != 3) reject(text, "expected major.minor.patch");
  v.major = number(text, parts[0]);
  v.minor = number(text, parts[1]);
  v.patch = number(text, parts[2]);
  return v;
}

std::string SemanticVersion::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) s += "-" + pre_release;
  if (!build.empty()) s += "+" + build;
  return s;
}

}  // namespace mirthwick
