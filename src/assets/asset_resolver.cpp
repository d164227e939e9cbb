#include "assets/embedded_files.hpp"

namespace mirthwick {

AssetResolver::AssetResolver(std::span<const EmbeddedFile> files) : files_(files) {}

std::optional<ResolvedAsset> AssetResolver::get(std::string_view) const { return std::nullopt; }

}  // namespace mirthwick
