#include "lan_room/json_events.hpp"

#include <map>
#include <vector>

#include <boost/json/basic_parser_impl.hpp>

namespace mirthwick {

namespace {

namespace json = boost::json;

bool is_json(std::string_view text) {
  json::parse_options options;
  options.max_depth = parser_depth + 2;  // the band's own brackets around it
  json::basic_parser<IgnoredJsonEvents> parser(options);
  json::error_code ec;
  std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
  return !ec && used == text.size();
}

struct Container {
  std::size_t open;
  std::size_t close;
};

// Copies `root` (whole containers, in text order) into `out`, each container
// of `holes` inside them (also in text order) as "0".
void copy_with_holes(std::string_view text, const std::vector<Container>& roots,
                     const std::vector<Container>& holes, std::string& out) {
  std::size_t hole = 0;
  for (std::size_t r = 0; r < roots.size(); ++r) {
    if (r > 0) out += ',';
    std::size_t from = roots[r].open;
    while (hole < holes.size() && holes[hole].close <= roots[r].close) {
      out.append(text.substr(from, holes[hole].open - from));
      out += '0';
      from = holes[hole].close + 1;
      ++hole;
    }
    out.append(text.substr(from, roots[r].close + 1 - from));
  }
}

}  // namespace

json::parse_options shallow_parse_options() {
  json::parse_options options;
  options.max_depth = parser_depth + 1;
  return options;
}

ShallowText shallow_json(std::string_view text) {
  // The containers that start at depth k * parser_depth + 1, by k; a value
  // starting there is checked in band k, and is a hole of band k - 1.
  std::map<std::size_t, std::vector<Container>> bands;
  std::vector<char> closers;         // the closing bracket of each open container
  std::vector<std::size_t> entries;  // of the open containers in `bands`: their index there
  bool in_string = false;
  bool deep = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      closers.push_back(c == '[' ? ']' : '}');
      const std::size_t depth = closers.size();
      if (depth > parser_depth && depth % parser_depth == 1) {
        auto& band = bands[depth / parser_depth];
        entries.push_back(band.size());
        band.push_back({i, 0});
        deep = true;
      }
    } else if (c == ']' || c == '}') {
      // The parser stops at a stray bracket before it gets any deeper.
      if (closers.empty() || closers.back() != c) return deep ? ShallowText{false, std::nullopt} : ShallowText{};
      const std::size_t depth = closers.size();
      if (depth > parser_depth && depth % parser_depth == 1) {
        bands[depth / parser_depth][entries.back()].close = i;
        entries.pop_back();
      }
      closers.pop_back();
    }
  }
  if (!deep) return {};
  if (!closers.empty() || in_string) return {false, std::nullopt};

  ShallowText shallow;
  shallow.text.emplace();
  copy_with_holes(text, {{0, text.size() - 1}}, bands.begin()->second, *shallow.text);
  for (auto band = bands.begin(); band != bands.end(); ++band) {
    auto next = std::next(band);
    static const std::vector<Container> none;
    const auto& holes = next != bands.end() && next->first == band->first + 1 ? next->second : none;
    std::string checked = "[";
    copy_with_holes(text, band->second, holes, checked);
    checked += ']';
    if (!is_json(checked)) return {false, std::nullopt};
  }
  return shallow;
}

}  // namespace mirthwick
