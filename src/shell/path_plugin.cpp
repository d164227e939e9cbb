/*
 * Answers the page's questions about folders and paths, each success as JSON text. `handle` takes
 * the commands with arguments of their own first, then those that share `path`, and last those
 * that need a file name in it. Apart from the folder lookups and the current directory, the work
 * is done on the text alone, so a path need not exist.
 */
#include "shell/path_plugin.hpp"

#include <glib.h>

#include <boost/json.hpp>
#include <filesystem>

#include "shell/json_args.hpp"

namespace mirthwick {

namespace fs = std::filesystem;
namespace json = boost::json;

namespace {

// GLib gives null for a folder that is not set up, and resolve_directory then fails. The string
// belongs to GLib, so it is copied.
std::optional<std::string> special(GUserDirectory which) {
  const gchar* dir = g_get_user_special_dir(which);
  if (!dir) return std::nullopt;
  return std::string(dir);
}

const json::value* arg(const json::value& args, std::string_view key) {
  const json::object* o = args.if_object();
  return o ? o->if_contains(key) : nullptr;
}

// Unlike `text_member`, this tells a missing or mistyped member (nothing) from an empty text.
std::optional<std::string> text_arg(const json::value& args, std::string_view key) {
  const json::value* v = arg(args, key);
  if (!v || !v->is_string()) return std::nullopt;
  return std::string(v->get_string());
}

// One item that is not a text spoils the whole list, while an empty list is valid.
std::optional<std::vector<std::string>> texts_arg(const json::value& args, std::string_view key) {
  const json::value* v = arg(args, key);
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& item : v->get_array()) {
    if (!item.is_string()) return std::nullopt;
    out.emplace_back(item.get_string());
  }
  return out;
}

// Quotes and escapes a text as JSON, since the bridge puts a successful answer into its reply as
// it stands.
std::string text(const std::string& s) { return json::serialize(json::value(s)); }

// "a/b/../c/" -> "a/c": "." and ".." folded, no trailing separator.
std::string normalized(const std::string& path) {
  if (path.empty()) return ".";
  std::string out = fs::path(path).lexically_normal().string();
  // lexically_normal keeps a trailing separator ("a/c/"); the size check spares the root "/".
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out.empty() ? "." : out;
}

}  // namespace

std::optional<std::string> base_directory(int number, const AppDirs& app) {
  switch (static_cast<BaseDirectory>(number)) {
    case BaseDirectory::audio: return special(G_USER_DIRECTORY_MUSIC);
    case BaseDirectory::cache: return std::string(g_get_user_cache_dir());
    case BaseDirectory::config: return std::string(g_get_user_config_dir());
    case BaseDirectory::data:
    case BaseDirectory::local_data: return std::string(g_get_user_data_dir());
    case BaseDirectory::document: return special(G_USER_DIRECTORY_DOCUMENTS);
    case BaseDirectory::download: return special(G_USER_DIRECTORY_DOWNLOAD);
    case BaseDirectory::picture: return special(G_USER_DIRECTORY_PICTURES);
    case BaseDirectory::public_share: return special(G_USER_DIRECTORY_PUBLIC_SHARE);
    case BaseDirectory::video: return special(G_USER_DIRECTORY_VIDEOS);
    case BaseDirectory::temp: return std::string(g_get_tmp_dir());
    case BaseDirectory::app_config: return app.config.string();
    case BaseDirectory::app_data: return app.data.string();
    case BaseDirectory::app_local_data: return app.local_data.string();
    case BaseDirectory::app_cache: return app.cache.string();
    case BaseDirectory::app_log: return app.log.string();
    case BaseDirectory::desktop: return special(G_USER_DIRECTORY_DESKTOP);
    case BaseDirectory::font: return (fs::path(g_get_user_data_dir()) / "fonts").string();
    case BaseDirectory::home: return std::string(g_get_home_dir());
    case BaseDirectory::runtime: return std::string(g_get_user_runtime_dir());
    case BaseDirectory::templates: return special(G_USER_DIRECTORY_TEMPLATES);
    case BaseDirectory::resource:
    case BaseDirectory::executable:
    default: return std::nullopt;
  }
}

void PathPlugin::handle(std::string_view command, const Invocation& call, const CallContext&, Responder respond) {
  const json::value& args = call.args;
  auto need = [&](std::string_view key, const char* what) {
    respond(false, std::string(command) + " expects " + what + " in `" + std::string(key) + "`");
  };
  if (command == "resolve_directory") {
    auto d = integer_member(args, "directory");
    if (!d) return need("directory", "a base folder's number");
    // The range is checked on the 64-bit value, because 4294967297 would narrow to 1 and pass for
    // the audio folder. Numbers 24 to 99 get past this check and end in the `default` of
    // `base_directory`.
    auto dir = *d > 0 && *d < 100 ? base_directory(static_cast<int>(*d), dirs_) : std::nullopt;
    if (!dir) return respond(false, "this system has no base folder number " + std::to_string(*d));
    auto sub = text_arg(args, "path");
    // Appending an empty text would add a trailing separator, so an empty `path` answers the
    // folder as it is.
    return respond(true, text(sub && !sub->empty() ? (fs::path(*dir) / *sub).string() : *dir));
  }
  if (command == "resolve_external_bin") return respond(false, "no external programs are bundled with the application");
  if (command == "join" || command == "resolve") {
    auto parts = texts_arg(args, "paths");
    if (!parts) return need("paths", "a list of texts");
    fs::path out = command == "resolve" ? fs::current_path() : fs::path();
    // An absolute part replaces what came before it: "a", "/b", "c" give "/b/c". With no parts,
    // join answers "." and resolve the current directory.
    for (const auto& p : *parts) out /= p;
    return respond(true, text(normalized(out.string())));
  }
  auto path = text_arg(args, "path");
  if (!path) return need("path", "a text");
  fs::path p(*path);
  if (command == "normalize") return respond(true, text(normalized(*path)));
  if (command == "is_absolute") return respond(true, p.is_absolute() ? "true" : "false");
  if (command == "dirname") {
    // Normalized first, so "/a/b/" gives "/a" and not "/a/b". The root and a single name such as
    // "a" have no parent to answer.
    fs::path trimmed = normalized(*path);
    if (!trimmed.has_relative_path() || !trimmed.has_parent_path()) return respond(false, "the path " + *path + " has no parent");
    return respond(true, text(trimmed.parent_path().string()));
  }
  fs::path name = fs::path(normalized(*path)).filename();
  if (name.empty() || name == "." || name == "..") return respond(false, "the path " + *path + " names no file");
  if (command == "extname") {
    // Only the last extension counts, and it is answered without its dot: "a.tar.gz" gives "gz". A
    // name like ".profile" has none.
    std::string ext = name.extension().string();
    if (ext.empty()) return respond(false, "the file " + name.string() + " has no extension");
    return respond(true, text(ext.substr(1)));
  }
  if (command == "basename") {
    std::string base = name.string();
    // `ext` is matched as plain text, dot included: "a.txt" with ".txt" gives "a", with "txt" it
    // gives "a.". The size check keeps a name that is nothing but the suffix.
    if (auto ext = text_arg(args, "ext"); ext && !ext->empty() && base.size() > ext->size() && base.ends_with(*ext)) {
      base.resize(base.size() - ext->size());
    }
    return respond(true, text(base));
  }
  respond(false, unsupported_command_text("plugin:path|" + std::string(command)));
}

}  // namespace mirthwick
