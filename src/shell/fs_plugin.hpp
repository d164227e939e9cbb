// The file plugin ("fs"): the page's file access inside the one file scope
// (the application folders, less the webview's own data, plus the file
// picked in the save dialog for the write). Every path is placed by the
// scope and then opened beneath its folder without following links.
#pragma once

#include <memory>

#include "shell/fs_scope.hpp"
#include "shell/plugin.hpp"
#include "shell/resource_table.hpp"

namespace mirthwick {

class FsPlugin : public Plugin {
 public:
  FsPlugin() = default;
  // For tests: a plugin over a given scope, without setup.
  explicit FsPlugin(std::shared_ptr<FsScope> scope,
                    std::shared_ptr<ResourceTable> resources = std::make_shared<ResourceTable>())
      : scope_(std::move(scope)), resources_(std::move(resources)) {}
  std::string name() const override { return "fs"; }
  // Builds the scope from the manifest and registers it as shared state, so
  // that the dialog plugin can admit the files the user picks.
  void setup(PluginSetup& setup) override;
  // exists, mkdir, read_dir, read_file, read_text_file: {path, options?};
  // read_text_file_lines: {path} answers a resource id, which
  // read_text_file_lines_next {rid} reads a page at a time;
  // write_file: the bytes as the body, the headers `path` (percent-encoded)
  // and `options` (JSON: append, create, createNew, mode).
  void handle(std::string_view command, const Invocation& call, const CallContext& context,
              Responder respond) override;

 private:
  std::shared_ptr<FsScope> scope_;
  std::shared_ptr<ResourceTable> resources_;
};

// Decodes a percent-encoded UTF-8 text as the page's encodeURIComponent
// wrote it; empty when an escape is malformed or the bytes are not UTF-8.
std::optional<std::string> decode_uri_component(std::string_view text);

// The text of a refusal by the scope.
std::string forbidden_path_text(std::string_view path);

}  // namespace mirthwick
