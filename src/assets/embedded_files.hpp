// The web client's files, brotli-compressed into the program at build time,
// and the resolver that serves them to the window and to the LAN web server.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirthwick {

// One compressed file of the table, keyed "/index.html", "/assets/...".
struct EmbeddedFile {
  std::string_view key;
  std::span<const unsigned char> brotli;
};

// The generated table (embedded_files_data.cpp, written by the build).
std::span<const EmbeddedFile> embedded_files();

// A file found by the resolver, borrowed from it (valid while the resolver or
// a copy of it lives): its bytes, inflated once when the resolver was made,
// and the same file's brotli stream as embedded.
struct AssetView {
  std::string_view bytes;
  std::span<const unsigned char> brotli;
  std::string content_type;  // never empty
};

// A file found by the resolver, as an owned copy of its bytes.
struct ResolvedAsset {
  std::string bytes;
  std::string content_type;  // never empty
};

// Finds a file by a relative request path (no leading "/"), falling back to
// "index.html". Every file is inflated once, when the resolver is made, so no
// call inflates anything; a file whose stream is corrupt is never found.
// Copies share one table. Safe to call from many threads at once.
class AssetResolver {
 public:
  explicit AssetResolver(std::span<const EmbeddedFile> files);
  std::optional<AssetView> find(std::string_view path) const;
  std::optional<ResolvedAsset> get(std::string_view path) const;

 private:
  struct Entry;
  std::shared_ptr<const std::vector<Entry>> entries_;
};

}  // namespace mirthwick
