// The shell's "resources" plugin: the page closes what it holds by id.
#pragma once

#include <boost/json.hpp>

#include "shell/json_args.hpp"
#include "shell/plugin.hpp"
#include "shell/resource_table.hpp"

namespace mirthwick {

class ResourcesPlugin : public Plugin {
 public:
  std::string name() const override { return "resources"; }
  void setup(PluginSetup& setup) override { table_ = shared_resources(setup.states); }
  // close {rid}: fails when `rid` is not open.
  void handle(std::string_view command, const Invocation& call, const CallContext&, Responder respond) override {
    if (command != "close") return respond(false, unsupported_command_text("plugin:resources|" + std::string(command)));
    auto rid = integer_member(call.args, "rid");
    if (!rid || *rid <= 0 || *rid > UINT32_MAX || !table_->close(static_cast<std::uint32_t>(*rid))) {
      return respond(false, "close expects `rid`, the id of an open resource");
    }
    respond(true, "null");
  }

 private:
  std::shared_ptr<ResourceTable> table_;
};

}  // namespace mirthwick
