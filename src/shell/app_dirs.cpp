/*
 * Joins the application's identifier onto each of GLib's per-user base folders; it only computes
 * paths and creates nothing, so a returned folder may not exist yet.
 */
#include "shell/app_dirs.hpp"

#include <glib.h>

namespace mirthwick {

AppDirs app_dirs_for(std::string_view identifier) {
  std::filesystem::path id{std::string(identifier)};
  AppDirs dirs;
  dirs.config = std::filesystem::path(g_get_user_config_dir()) / id;
  dirs.data = std::filesystem::path(g_get_user_data_dir()) / id;
  dirs.local_data = dirs.data;
  dirs.cache = std::filesystem::path(g_get_user_cache_dir()) / id;
  dirs.log = std::filesystem::path(g_get_user_state_dir()) / id / "logs";
  return dirs;
}

}  // namespace mirthwick
