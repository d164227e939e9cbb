// The web client's files, brotli-compressed into the program at build time,
// and the resolver that serves them to the window and to the LAN web server.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mirthwick {

// One compressed file of the table, keyed "/index.html", "/assets/...".
struct EmbeddedFile {
  std::string_view key;
  std::span<const unsigned char> brotli;
};

// The generated table (embedded_files_data.cpp, written by the build).
std::span<const EmbeddedFile> embedded_files();

// A file found by the resolver: its decompressed bytes and content type.
struct ResolvedAsset {
  std::string bytes;
  std::string content_type;  // never empty
};

// Finds a file by a relative request path (no leading "/"), falling back to
// "index.html". Safe to call from many threads at once.
class AssetResolver {
 public:
  explicit AssetResolver(std::span<const EmbeddedFile> files);
  std::optional<ResolvedAsset> get(std::string_view path) const;

 private:
  std::span<const EmbeddedFile> files_;
};

}  // namespace mirthwick
