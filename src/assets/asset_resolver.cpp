#include "assets/brotli_inflate.hpp"
#include "assets/content_type.hpp"
#include "assets/embedded_files.hpp"
#include "assets/request_path.hpp"

namespace mirthwick {

namespace {

// Keys are matched exactly; a key holding a ".." segment never names a file.
const EmbeddedFile* find_key(std::span<const EmbeddedFile> files, const std::string& key) {
  if (key.ends_with("/..") || key.find("/../") != std::string::npos) return nullptr;
  for (const auto& file : files) {
    if (file.key == key) return &file;
  }
  return nullptr;
}

}  // namespace

AssetResolver::AssetResolver(std::span<const EmbeddedFile> files) : files_(files) {}

std::optional<ResolvedAsset> AssetResolver::get(std::string_view path) const {
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = request_path::percent_decode(path);
  if (decoded.empty()) {
    decoded = "index.html";
  } else if (decoded.front() == '/') {
    decoded.erase(0, 1);
  }

  const EmbeddedFile* found = nullptr;
  for (const std::string& candidate : {decoded, decoded + ".html", decoded + "/index.html", std::string("index.html")}) {
    found = find_key(files_, request_path::table_key(candidate));
    if (found) break;
  }
  if (!found) return std::nullopt;

  auto bytes = brotli_inflate(found->brotli);
  if (!bytes) return std::nullopt;
  std::string type = content_type_for(decoded, *bytes);
  return ResolvedAsset{std::move(*bytes), std::move(type)};
}

}  // namespace mirthwick
