// The dialog plugin ("dialog"): the system's message, open and save dialogs
// for the page.
#pragma once

#include "shell/plugin.hpp"

namespace mirthwick {

class DialogPlugin : public Plugin {
 public:
  std::string name() const override { return "dialog"; }
  void setup(PluginSetup& setup) override { states_ = &setup.states; }
  // "message": see message_dialog.hpp (ask and confirm are messages with
  // two buttons); "open" and "save": {options: {...}}, see file_dialogs.hpp.
  // The file picked in the save dialog becomes writable through the file
  // plugin.
  void handle(std::string_view command, const Invocation& call, const CallContext& context,
              Responder respond) override;

 private:
  StateRegistry* states_ = nullptr;
};

}  // namespace mirthwick
