// Decompresses one brotli stream in full; empty on a corrupt stream.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace mirthwick {

std::optional<std::string> brotli_inflate(std::span<const unsigned char> packed);

}  // namespace mirthwick
