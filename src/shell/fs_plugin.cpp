#include "shell/fs_plugin.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <boost/asio/post.hpp>
#include <boost/json.hpp>
#include <cerrno>
#include <cstring>

#include "assets/request_path.hpp"

namespace mirthwick {

namespace json = boost::json;

namespace {

std::string os_error(int err) { return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")"; }

struct WriteOptions {
  bool append = false;
  bool create = true;
  bool create_new = false;
  unsigned mode = 0644;
};

std::optional<WriteOptions> read_options(const Invocation& call, std::string& error) {
  WriteOptions o;
  auto it = call.headers.find("options");
  if (it == call.headers.end() || it->second.empty()) return o;
  json::error_code ec;
  json::value v = json::parse(it->second, ec);
  if (ec || !(v.is_object() || v.is_null())) {
    error = "invalid options header for write_file";
    return std::nullopt;
  }
  if (v.is_null()) return o;
  const json::object& obj = v.get_object();
  auto flag = [&](const char* key, bool& out) {
    if (const json::value* f = obj.if_contains(key); f && f->is_bool()) out = f->get_bool();
  };
  flag("append", o.append);
  flag("create", o.create);
  flag("createNew", o.create_new);
  if (const json::value* m = obj.if_contains("mode"); m && m->is_int64() && m->get_int64() >= 0 &&
                                                       m->get_int64() <= 07777) {
    o.mode = static_cast<unsigned>(m->get_int64());
  }
  return o;
}

// Writes `bytes` to `path` (already canonical, so a link put in its place
// afterwards is refused rather than followed).
std::optional<std::string> write_whole_file(const std::string& path, const std::string& bytes, WriteOptions o) {
  int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW;
  flags |= o.append ? O_APPEND : O_TRUNC;
  if (o.create || o.create_new) flags |= O_CREAT;
  if (o.create_new) flags |= O_EXCL;
  int fd = ::open(path.c_str(), flags, o.mode);
  if (fd < 0) return "failed to open file at path: " + path + " with error: " + os_error(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return "failed to write file at path: " + path + " with error: " + os_error(err);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return "failed to write file at path: " + path + " with error: " + os_error(errno);
  return std::nullopt;
}

}  // namespace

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
    if (i + 2 >= text.size() || hex(text[i + 1]) < 0 || hex(text[i + 2]) < 0) return std::nullopt;
    out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
    i += 2;
  }
  if (request_path::utf8_lossy(out) != out) return std::nullopt;
  return out;
}

void FsPlugin::setup(PluginSetup& setup) {
  scope_ = std::make_shared<FsScope>(setup.app.fs_scope, app_dirs_for(setup.app.identifier));
  setup.states.manage(scope_);
}

void FsPlugin::handle(std::string_view command, const Invocation& call, const CallContext& context,
                      Responder respond) {
  if (command != "write_file") {
    respond(false, unsupported_command_text("plugin:fs|" + std::string(command)));
    return;
  }
  if (!call.body) {
    respond(false, "write_file expects the file's bytes as the request body");
    return;
  }
  auto header = call.headers.find("path");
  if (header == call.headers.end()) {
    respond(false, "write_file expects the file's path in the path header");
    return;
  }
  auto path = decode_uri_component(header->second);
  if (!path) {
    respond(false, "write_file: the path header is not a percent-encoded UTF-8 text");
    return;
  }
  std::string error;
  auto options = read_options(call, error);
  if (!options) {
    respond(false, error);
    return;
  }
  if (!std::filesystem::path(*path).is_absolute()) {
    respond(false, "write_file: the path must be absolute: " + *path);
    return;
  }
  auto target = scope_->resolve(*path);
  if (!target) {
    respond(false, "forbidden path: " + *path + " is outside the permitted file scope");
    return;
  }
  // The write itself runs off the window's thread.
  boost::asio::post(context.app.executor, [target = target->string(), bytes = *call.body, o = *options,
                                           respond = std::move(respond)] {
    if (auto failure = write_whole_file(target, bytes, o)) {
      respond(false, *failure);
    } else {
      respond(true, "null");
    }
  });
}

}  // namespace mirthwick
