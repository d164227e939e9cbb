// Serves the embedded files to the webview at mirthwick://localhost/.
#pragma once

#include <webkit2/webkit2.h>

#include "assets/embedded_files.hpp"

namespace mirthwick {

// `resolver` must outlive `context`.
void register_asset_scheme(WebKitWebContext* context, const AssetResolver* resolver);

}  // namespace mirthwick
