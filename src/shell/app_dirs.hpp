// The application's own folders, the values of the file scope's "$APPCONFIG",
// "$APPDATA", "$APPLOCALDATA", "$APPCACHE" and "$APPLOG".
#pragma once

#include <filesystem>
#include <string_view>

namespace mirthwick {

struct AppDirs {
  std::filesystem::path config;
  std::filesystem::path data;
  std::filesystem::path local_data;
  std::filesystem::path cache;
  std::filesystem::path log;

  // The webview's own storage (local storage, cache), under the local data
  // folder where the scope's deny rule keeps the page's file access out.
  std::filesystem::path webview_data() const { return local_data / "EBWebView"; }
  std::filesystem::path webview_cache() const { return local_data / "EBWebView" / "cache"; }
};

// The XDG base folders of this user, each followed by `identifier`. Linux
// keeps no separate roaming folder, so data and local data are the same.
AppDirs app_dirs_for(std::string_view identifier);

}  // namespace mirthwick
