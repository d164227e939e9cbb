#include <boost/json.hpp>

#include <stdexcept>

#include "manifest/app_context.hpp"
#include "manifest/built_in_manifest.hpp"

namespace mirthwick {

namespace json = boost::json;

namespace {

[[noreturn]] void bad(std::string_view what) { throw std::runtime_error("application manifest: " + std::string(what)); }

const json::object& object_at(const json::object& o, std::string_view key) {
  const json::value* v = o.if_contains(key);
  if (!v || !v->is_object()) bad(std::string(key) + " must be an object");
  return v->get_object();
}

const json::array& array_at(const json::object& o, std::string_view key) {
  const json::value* v = o.if_contains(key);
  if (!v || !v->is_array()) bad(std::string(key) + " must be an array");
  return v->get_array();
}

std::string text_at(const json::object& o, std::string_view key) {
  const json::value* v = o.if_contains(key);
  if (!v || !v->is_string()) bad(std::string(key) + " must be a string");
  return std::string(v->get_string());
}

std::string text_of(const json::value& v, std::string_view what) {
  if (!v.is_string()) bad(std::string(what) + " must hold strings");
  return std::string(v.get_string());
}

int size_at(const json::object& o, std::string_view key) {
  const json::value* v = o.if_contains(key);
  if (!v || !v->is_int64() || v->get_int64() <= 0 || v->get_int64() > 100000) bad(std::string(key) + " must be a size");
  return static_cast<int>(v->get_int64());
}

json::object parse_object(std::string_view text, std::string_view what) {
  json::error_code ec;
  json::value v = json::parse(text, ec);
  if (ec) bad(std::string(what) + " does not parse: " + ec.message());
  if (!v.is_object()) bad(std::string(what) + " must be an object");
  return std::move(v.get_object());
}

WindowConfig read_window(const json::value& v) {
  if (!v.is_object()) bad("windows must hold objects");
  const json::object& o = v.get_object();
  WindowConfig w;
  w.label = text_at(o, "label");
  w.url = text_at(o, "url");
  w.title = text_at(o, "title");
  w.width = size_at(o, "width");
  w.height = size_at(o, "height");
  for (const auto& [key, value] : o) {
    if (value.is_bool()) w.switches.emplace(std::string(key), value.get_bool());
  }
  return w;
}

PermissionTable read_permissions(const json::object& o) {
  PermissionTable t;
  for (const auto& w : array_at(o, "windows")) t.windows.push_back(text_of(w, "windows"));
  const json::value* local = o.if_contains("localOnly");
  if (!local || !local->is_bool()) bad("localOnly must be a flag");
  t.local_only = local->get_bool();
  for (const auto& [plugin, commands] : object_at(o, "allow")) {
    if (!commands.is_array()) bad("allow must map plugins to arrays");
    auto& set = t.allowed[std::string(plugin)];
    for (const auto& c : commands.get_array()) set.insert(text_of(c, "allow"));
  }
  return t;
}

std::vector<std::string> read_paths(const json::object& scope, std::string_view key) {
  std::vector<std::string> paths;
  for (const auto& entry : array_at(scope, key)) {
    if (!entry.is_object()) bad("fsScope entries must be objects");
    paths.push_back(text_at(entry.get_object(), "path"));
  }
  return paths;
}

}  // namespace

AppContext build_app_context_from(std::string_view manifest_json, std::string_view permissions_json,
                                  std::span<const EmbeddedFile> assets) {
  json::object manifest = parse_object(manifest_json, "manifest");
  json::object permissions = parse_object(permissions_json, "permission list");

  AppContext ctx;
  ctx.product_name = text_at(manifest, "productName");
  ctx.version = SemanticVersion::parse(text_at(manifest, "version"));
  ctx.identifier = text_at(manifest, "identifier");
  const json::object& package = object_at(manifest, "package");
  ctx.package.name = text_at(package, "name");
  for (const auto& a : array_at(package, "authors")) ctx.package.authors.push_back(text_of(a, "authors"));
  ctx.package.description = text_at(package, "description");
  for (const auto& w : array_at(manifest, "windows")) ctx.windows.push_back(read_window(w));
  if (ctx.windows.empty()) bad("windows must name at least one window");

  ctx.permissions = read_permissions(permissions);
  const json::object& scope = object_at(permissions, "fsScope");
  ctx.fs_scope.allow = read_paths(scope, "allow");
  ctx.fs_scope.deny = read_paths(scope, "deny");
  ctx.assets = assets;
  return ctx;
}

AppContext build_app_context(std::span<const EmbeddedFile> assets) {
  return build_app_context_from(built_in_manifest_json(), built_in_permissions_json(), assets);
}

}  // namespace mirthwick
