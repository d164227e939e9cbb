// The dialog plugin ("dialog"): the system's save dialog for the page.
#pragma once

#include "shell/plugin.hpp"

namespace mirthwick {

class DialogPlugin : public Plugin {
 public:
  std::string name() const override { return "dialog"; }
  void setup(PluginSetup& setup) override { states_ = &setup.states; }
  // "save": {options: {title, defaultPath, filters: [{name, extensions}]}}
  // answers the chosen path, or null when the user cancels; the chosen file
  // becomes writable through the file plugin.
  void handle(std::string_view command, const Invocation& call, const CallContext& context,
              Responder respond) override;

 private:
  StateRegistry* states_ = nullptr;
};

}  // namespace mirthwick
