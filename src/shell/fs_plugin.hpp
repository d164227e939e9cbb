// The file plugin ("fs"): the page's whole-file write into the file scope.
#pragma once

#include <memory>

#include "shell/fs_scope.hpp"
#include "shell/plugin.hpp"

namespace mirthwick {

class FsPlugin : public Plugin {
 public:
  FsPlugin() = default;
  // For tests: a plugin over a given scope, without setup.
  explicit FsPlugin(std::shared_ptr<FsScope> scope) : scope_(std::move(scope)) {}
  std::string name() const override { return "fs"; }
  // Builds the scope from the manifest and registers it as shared state, so
  // that the dialog plugin can admit the files the user picks.
  void setup(PluginSetup& setup) override;
  void handle(std::string_view command, const Invocation& call, const CallContext& context,
              Responder respond) override;

 private:
  std::shared_ptr<FsScope> scope_;
};

// Decodes a percent-encoded UTF-8 text as the page's encodeURIComponent
// wrote it; empty when an escape is malformed or the bytes are not UTF-8.
std::optional<std::string> decode_uri_component(std::string_view text);

}  // namespace mirthwick
