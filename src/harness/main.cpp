// mirthwick-harness: drives the command table and the whole room service
// without a window, for tests. Prints one ready line, then reads one JSON
// call per line on stdin and writes one answer line per call, in the order
// the answers are ready; ends at the end of stdin once every call is answered.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "assets/embedded_files.hpp"
#include "harness/assets_server.hpp"
#include "lan_room/host_state.hpp"
#include "commands/command_table.hpp"
#include "runtime/async_runtime.hpp"
#include "runtime/descriptor_limit.hpp"
#include "tunnel/tunnel_stop.hpp"

namespace {

class AnswerWriter {
 public:
  void call_started() {
    std::lock_guard lock(mutex_);
    ++pending_;
  }

  // `answer` is the whole line without its line end.
  void write(const std::string& answer) {
    std::lock_guard lock(mutex_);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

  void call_answered(const std::string& answer) {
    write(answer);
    std::lock_guard lock(mutex_);
    --pending_;
    idle_.notify_all();
  }

  void wait_until_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  int pending_ = 0;
};

std::string failure_line(const std::string& id, const std::string& message) {
  return "{\"id\":" + id + ",\"ok\":false,\"error\":" + boost::json::serialize(boost::json::string_view(message)) +
         "}";
}

int port_from_args(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0) return std::atoi(argv[i + 1]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mirthwick;
  int requested = port_from_args(argc, argv);
  if (requested < 0 || requested > 65535) {
    std::fprintf(stderr, "invalid --port %d\n", requested);
    return 2;
  }

  raise_descriptor_limit();
  AsyncRuntime runtime;
  AssetResolver resolver(embedded_files());
  ServicesHandle app{runtime.executor(), &resolver, runtime.threads()};
  auto state = std::make_shared<HostState>();
  AnswerWriter writer;

  std::uint16_t port = start_assets_server(app, static_cast<std::uint16_t>(requested));
  if (port == 0) {
    std::fprintf(stderr, "cannot bind 127.0.0.1:%d\n", requested);
    return 1;
  }
  writer.write("{\"ready\":true,\"assetsUrl\":\"http://127.0.0.1:" + std::to_string(port) + "/\"}");

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    boost::system::error_code ec;
    boost::json::value call = boost::json::parse(line, ec);
    const boost::json::object* object = ec ? nullptr : call.if_object();
    std::string id = "null";
    if (object && object->contains("id")) id = boost::json::serialize(object->at("id"));
    const boost::json::string* cmd = object ? object->contains("cmd") ? object->at("cmd").if_string() : nullptr
                                            : nullptr;
    if (!cmd) {
      writer.write(failure_line(id, "a call is one JSON object with \"id\", \"cmd\" and \"args\""));
      continue;
    }
    boost::json::value args = boost::json::object();
    if (object->contains("args")) args = object->at("args");

    writer.call_started();
    Responder respond = [&writer, id](bool ok, std::string payload) {
      writer.call_answered(ok ? "{\"id\":" + id + ",\"ok\":true,\"value\":" + payload + "}"
                              : failure_line(id, payload));
    };
    std::string name(*cmd);
    if (dispatch_command(name, args, CommandContext{app, state}, respond) == Dispatch::not_handled) {
      respond(false, "Command " + name + " not found");
    }
  }
  writer.wait_until_idle();
  // Like the window's close: the tunnel does not outlive the program.
  stop_tunnel(*state->tunnel);
  return 0;
}
