// The shell's "app" plugin: the application's identity as the page reads it.
#pragma once

#include <string>

#include "shell/plugin.hpp"

namespace mirthwick {

class AppPlugin : public Plugin {
 public:
  std::string name() const override { return "app"; }
  void setup(PluginSetup& setup) override;
  // name, version, identifier, shell_version: texts; bundle_type: null (the
  // program does not know how it was packaged); supports_multiple_windows:
  // true; register_listener {event, handler} / remove_listener {event,
  // handler}: the application events of phones (the back button), which a
  // desktop never sends, so they are kept and never fire.
  void handle(std::string_view command, const Invocation& call, const CallContext& context,
              Responder respond) override;

 private:
  std::string product_name_;
  std::string version_;
  std::string identifier_;
};

}  // namespace mirthwick
