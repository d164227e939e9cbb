// The manifest and permission list texts, read into the program at build time.
#pragma once

#include <string_view>

namespace mirthwick {

std::string_view built_in_manifest_json();
std::string_view built_in_permissions_json();

}  // namespace mirthwick
