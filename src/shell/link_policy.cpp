/*
 * Judges an address by its text alone: its bytes, then its scheme, then what follows, refusing at
 * the first miss.
 */
#include "shell/link_policy.hpp"

namespace mirthwick {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `b` must be in lower case already, as only `a` is folded.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != b[i]) return false;
  }
  return true;
}

}  // namespace

bool opens_in_browser(std::string_view uri) {
  for (char c : uri) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and count as
    // control characters.
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  size_t colon = uri.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view scheme = uri.substr(0, colon);
  std::string_view rest = uri.substr(colon + 1);
  if (same_ignoring_case(scheme, "mailto")) return !rest.empty();
  if (!same_ignoring_case(scheme, "http") && !same_ignoring_case(scheme, "https")) return false;
  if (rest.substr(0, 2) != "//") return false;
  std::string_view host = rest.substr(2);
  return !host.empty() && host.front() != '/' && host.front() != '?' && host.front() != '#';
}

}  // namespace mirthwick
