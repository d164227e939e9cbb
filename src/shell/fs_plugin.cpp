/*
 * Takes the page's file commands, checks their arguments and path, and runs the operation away
 * from the calling thread. A path goes from the JSON arguments, or from a header for `write_file`,
 * through the NUL and absolute-path checks to `FsScope::locate`; what that returns is handed to
 * the operation. Refusals before that point are answered directly, later results through
 * `off_thread`. Line readers live in the resource table between calls, so their next-page command
 * carries an id and no path. Unless the plugin was constructed with a scope, `setup` must run
 * before `handle`.
 */
#include "shell/fs_plugin.hpp"

#include <boost/asio/post.hpp>
#include <boost/json.hpp>
#include <exception>

#include "text/utf8.hpp"
#include "shell/fs_operations.hpp"
#include "shell/thrown_text.hpp"

namespace mirthwick {

namespace json = boost::json;

namespace {

// Gives null when the options are absent or not an object; `flag` and `mode_of` accept that null
// and return their fallbacks.
const json::object* options_of(const json::value& args) {
  const json::object* o = args.if_object();
  const json::value* options = o ? o->if_contains("options") : nullptr;
  return options ? options->if_object() : nullptr;
}

// A value that is not a boolean counts as absent: "true" as a string gives the fallback, not an
// error.
bool flag(const json::object* o, std::string_view key, bool fallback) {
  const json::value* f = o ? o->if_contains(key) : nullptr;
  return f && f->is_bool() ? f->get_bool() : fallback;
}

// The mode's permission bits; set-id and sticky bits are dropped.
unsigned mode_of(const json::object* o, unsigned fallback) {
  const json::value* m = o ? o->if_contains("mode") : nullptr;
  if (!m || !m->is_number()) return fallback;
  json::error_code ec;
  auto value = m->to_number<std::int64_t>(ec);
  // A negative number, or one that does not convert exactly to an integer, such as 1.5, gives the
  // fallback.
  if (ec || value < 0) return fallback;
  // For example, 1517 (octal 02755) becomes 493 (octal 0755).
  return static_cast<unsigned>(value) & 0777;
}

std::optional<WriteOptions> read_write_options(const Invocation& call, std::string& error) {
  WriteOptions o;
  auto it = call.headers.find("options");
  // A missing or empty header means the defaults. A JSON null does too, because `if_object` then
  // gives null and each helper falls back; other values that are not objects are refused.
  if (it == call.headers.end() || it->second.empty()) return o;
  json::error_code ec;
  json::value v = json::parse(it->second, ec);
  if (ec || !(v.is_object() || v.is_null())) {
    error = "invalid options header for write_file";
    return std::nullopt;
  }
  const json::object* obj = v.if_object();
  o.append = flag(obj, "append", o.append);
  o.create = flag(obj, "create", o.create);
  o.create_new = flag(obj, "createNew", o.create_new);
  o.mode = mode_of(obj, o.mode);
  return o;
}

// The page's path for every command but the write: args.path, a text.
std::optional<std::string> path_argument(std::string_view command, const json::value& args, std::string& error) {
  const json::object* o = args.if_object();
  const json::value* p = o ? o->if_contains("path") : nullptr;
  if (!p || !p->is_string()) {
    error = std::string(command) + " expects the path as a text in `path`";
    return std::nullopt;
  }
  return std::string(p->get_string());
}

// Runs `work` on the runtime. Whatever it throws is answered as a failure
// (`what`: the command and its path) rather than let out onto the runtime's
// thread, where it would end the program.
template <class Work>
void off_thread(const CallContext& context, Responder respond, std::string what, Work work) {
  // The work runs after `handle` may have returned, so everything it needs is moved into the
  // closure instead of being referenced.
  boost::asio::post(context.executor, [work = std::move(work), respond = std::move(respond),
                                       what = std::move(what)]() mutable {
    FsAnswer a{false, {}};
    try {
      a = work();
    } catch (const std::exception& e) {
      a = {false, thrown_text(what, e)};
    }
    // Outside the try block, so an exception from the responder is not taken for a failure of the
    // work and answered a second time.
    respond(a.ok, std::move(a.payload));
  });
}

}  // namespace

std::string forbidden_path_text(std::string_view path) {
  return "forbidden path: " + std::string(path) + " is outside the permitted file scope";
}

std::optional<std::string> decode_uri_component(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // An escape needs two hex digits after the percent sign, so "%4" at the end and "%G1" are both
    // malformed.
    if (i + 2 >= text.size() || hex(text[i + 1]) < 0 || hex(text[i + 2]) < 0) return std::nullopt;
    // "%C3" gives 12 * 16 + 3 = 195, the byte 0xC3; followed by "%A9" it forms one two-byte
    // character. A plus sign stays a plus sign.
    out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
    i += 2;
  }
  // Checked on the whole result, because one character may be spread over several escapes.
  if (!is_valid_utf8(out)) return std::nullopt;
  return out;
}

void FsPlugin::setup(PluginSetup& setup) {
  scope_ = std::make_shared<FsScope>(setup.app.fs_scope, app_dirs_for(setup.app.identifier));
  // Shares the same scope object, not a copy: a file admitted through the shared state is then
  // visible to `handle`.
  setup.states.manage(scope_);
  resources_ = shared_resources(setup.states);
}

void FsPlugin::handle(std::string_view command, const Invocation& call, const CallContext& context,
                      Responder respond) {
  if (command == "read_text_file_lines_next") {
    const json::object* o = call.args.if_object();
    const json::value* rid = o ? o->if_contains("rid") : nullptr;
    json::error_code ec;
    // 0 stands for a missing or non-numeric id, and a number that does not fit 32 unsigned bits
    // sets `ec`; the next line rejects both.
    auto id = rid && rid->is_number() ? rid->to_number<std::uint32_t>(ec) : 0;
    auto lines = !ec && id ? resources_->get<TextLines>(id) : nullptr;
    if (!lines) {
      respond(false, "read_text_file_lines_next expects `rid`, the id of an open line reader");
      return;
    }
    // The closure holds the reader itself, so closing its id in the table, here or elsewhere, does
    // not destroy it while a page is being read.
    off_thread(context, std::move(respond), "read_text_file_lines_next", [lines, resources = resources_, id] {
      bool finished = true;
      FsAnswer a = lines->next_page(finished);
      if (finished) resources->close(id);
      return a;
    });
    return;
  }

  const bool write = command == "write_file";
  std::string error;
  std::optional<std::string> path;
  // A write carries the file's bytes as its body, so its path comes in a header, percent-encoded.
  if (write) {
    if (!call.body) {
      respond(false, "write_file expects the file's bytes as the request body");
      return;
    }
    auto header = call.headers.find("path");
    if (header == call.headers.end()) {
      respond(false, "write_file expects the file's path in the path header");
      return;
    }
    path = decode_uri_component(header->second);
    if (!path) {
      respond(false, "write_file: the path header is not a percent-encoded UTF-8 text");
      return;
    }
  } else {
    path = path_argument(command, call.args, error);
    if (!path) {
      respond(false, error);
      return;
    }
  }
  // System calls end a path at the first NUL, so the name opened would be shorter than the one
  // checked. The header can bring one in as "%00".
  if (path->find('\0') != std::string::npos) {
    respond(false, std::string(command) + ": the path holds a NUL character");
    return;
  }
  if (!std::filesystem::path(*path).is_absolute()) {
    respond(false, std::string(command) + ": the path must be absolute: " + *path);
    return;
  }
  // Files picked by the user are reachable only when `write` is true; the reading commands stay
  // within the allowed folders.
  auto place = scope_->locate(*path, write);
  if (!place) {
    respond(false, forbidden_path_text(*path));
    return;
  }

  // Points into the call's arguments, so the branches below read flags and mode into plain values
  // before they post the work.
  const json::object* options = options_of(call.args);
  std::string shown = *path;
  BeneathPath at = *place;
  std::string what = std::string(command) + " at path: " + shown;
  if (write) {
    auto o = read_write_options(call, error);
    if (!o) {
      respond(false, error);
      return;
    }
    off_thread(context, std::move(respond), what, [at, shown, bytes = *call.body, o = *o] {
      return fs_write_file(at, shown, bytes, o);
    });
  } else if (command == "exists") {
    off_thread(context, std::move(respond), what, [at, shown] { return fs_exists(at, shown); });
  } else if (command == "mkdir") {
    bool recursive = flag(options, "recursive", false);
    unsigned mode = mode_of(options, 0755);
    off_thread(context, std::move(respond), what, [at, shown, recursive, mode] {
      return fs_mkdir(at, shown, recursive, mode);
    });
  } else if (command == "read_dir") {
    off_thread(context, std::move(respond), what, [at, shown] { return fs_read_dir(at, shown); });
  } else if (command == "read_file") {
    off_thread(context, std::move(respond), what, [at, shown] { return fs_read_file(at, shown); });
  } else if (command == "read_text_file") {
    off_thread(context, std::move(respond), what, [at, shown] { return fs_read_text_file(at, shown); });
  } else if (command == "read_text_file_lines") {
    off_thread(context, std::move(respond), what, [at, shown, resources = resources_] {
      std::string failure;
      auto lines = open_text_lines(at, shown, failure);
      if (!lines) return FsAnswer{false, failure};
      // The id is sent as a bare number, which is valid JSON. Only a reader that opened is added
      // to the table, so a failure leaves no entry behind.
      return FsAnswer{true, std::to_string(resources->add(std::move(lines)))};
    });
  } else {
    // Reached only after the path checks, so an unknown command without a usable path is answered
    // with the path's error instead.
    respond(false, unsupported_command_text("plugin:fs|" + std::string(command)));
  }
}

}  // namespace mirthwick
