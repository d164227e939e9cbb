#include "lan_room/accept_encoding.hpp"

#include <optional>

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/rfc7230.hpp>

namespace mirthwick {

namespace {

namespace http = boost::beast::http;
using boost::beast::iequals;

// A weight as HTTP writes it: "0" or "1", optionally with up to three
// decimals ("0.5", "1.000"); none for anything else.
std::optional<bool> weight_above_zero(std::string_view q) {
  if (q.empty() || (q[0] != '0' && q[0] != '1')) return std::nullopt;
  bool above_zero = q[0] == '1';
  if (q.size() == 1) return above_zero;
  if (q[1] != '.' || q.size() > 5) return std::nullopt;
  for (char c : q.substr(2)) {
    if (c < '0' || c > '9' || (q[0] == '1' && c != '0')) return std::nullopt;
    if (c != '0') above_zero = true;
  }
  return above_zero;
}

// Whether the coding is welcome; a malformed weight counts as 0.
bool welcome(const http::param_list& params) {
  for (const auto& [name, value] : params) {
    if (iequals(name, "q")) return weight_above_zero(value).value_or(false);
  }
  return true;
}

struct Verdicts {
  std::optional<bool> br;
  std::optional<bool> any;
};

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view blanks = " \t";
  std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Each element of the list is a coding and its parameters. The elements are
// split here and only the parameters go to Beast's param_list: its ext_list
// hands an element without parameters those of the element before.
void read_field(std::string_view value, Verdicts& verdicts) {
  while (!value.empty()) {
    std::size_t comma = value.find(',');
    std::string_view element = value.substr(0, comma);
    value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
    std::size_t semicolon = element.find(';');
    std::string_view coding = trimmed(element.substr(0, semicolon));
    http::param_list params(semicolon == std::string_view::npos ? std::string_view{} : element.substr(semicolon));
    if (!verdicts.br && iequals(coding, "br")) verdicts.br = welcome(params);
    if (!verdicts.any && coding == "*") verdicts.any = welcome(params);
  }
}

}  // namespace

bool accepts_brotli(std::string_view request) {
  constexpr std::string_view field = "accept-encoding:";
  Verdicts verdicts;
  std::size_t line_start = request.find('\n');
  while (line_start != std::string_view::npos) {
    ++line_start;
    std::size_t line_end = request.find('\n', line_start);
    if (line_end == std::string_view::npos) break;  // cut off: not a whole line
    std::string_view line = request.substr(line_start, line_end - line_start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) break;  // end of the header block
    if (line.size() >= field.size() && iequals(line.substr(0, field.size()), field)) {
      read_field(line.substr(field.size()), verdicts);
    }
    line_start = line_end;
  }
  if (verdicts.br) return *verdicts.br;
  return verdicts.any.value_or(false);
}

}  // namespace mirthwick
