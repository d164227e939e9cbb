#include "assets/brotli_inflate.hpp"
#include "assets/content_type.hpp"
#include "assets/embedded_files.hpp"
#include "assets/request_path.hpp"

namespace mirthwick {

struct AssetResolver::Entry {
  std::string_view key;
  std::span<const unsigned char> brotli;
  std::optional<std::string> bytes;  // none when the stream is corrupt
};

namespace {

// Keys are matched exactly; a key holding a ".." segment never names a file.
template <class Entries>
auto find_key(const Entries& entries, const std::string& key) -> decltype(&entries.front()) {
  if (key.ends_with("/..") || key.find("/../") != std::string::npos) return nullptr;
  for (const auto& entry : entries) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

}  // namespace

AssetResolver::AssetResolver(std::span<const EmbeddedFile> files) {
  auto entries = std::make_shared<std::vector<Entry>>();
  entries->reserve(files.size());
  for (const EmbeddedFile& file : files) entries->push_back(Entry{file.key, file.brotli, brotli_inflate(file.brotli)});
  entries_ = std::move(entries);
}

std::optional<AssetView> AssetResolver::find(std::string_view path) const {
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = request_path::percent_decode(path);
  if (decoded.empty()) {
    decoded = "index.html";
  } else if (decoded.front() == '/') {
    decoded.erase(0, 1);
  }

  const Entry* found = nullptr;
  for (const std::string& candidate : {decoded, decoded + ".html", decoded + "/index.html", std::string("index.html")}) {
    found = find_key(*entries_, request_path::table_key(candidate));
    if (found) break;
  }
  if (!found || !found->bytes) return std::nullopt;
  return AssetView{*found->bytes, found->brotli, content_type_for(decoded, *found->bytes)};
}

std::optional<ResolvedAsset> AssetResolver::get(std::string_view path) const {
  auto view = find(path);
  if (!view) return std::nullopt;
  return ResolvedAsset{std::string(view->bytes), std::move(view->content_type)};
}

}  // namespace mirthwick
