/*
 * Builds a GTK window around one WebKit view and starts loading its page; showing it is a separate
 * step. The constructor goes from window to view to bridge and signal handlers, and loads last, so
 * that the page finds them in place. The page's calls leave through the bridge to the dispatch
 * given here, while permission requests are answered in this code.
 */
#include "shell/main_window.hpp"

#include <string>

#include "shell/app_origin.hpp"
#include "shell/external_links.hpp"
#include "shell/page_menu.hpp"
#include "shell/window_background.hpp"
#include "shell/window_switches.hpp"

namespace mirthwick {

namespace {

// The page may use the camera (the invitation scanner), and only the page of
// our own origin; every other permission is left to WebKit's default (no).
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  const gchar* uri = webkit_web_view_get_uri(view);
  bool own_page = uri && is_app_uri(uri);
  // A request for camera and microphone together is denied as a whole.
  if (own_page && webkit_user_media_permission_is_for_video_device(media) &&
      !webkit_user_media_permission_is_for_audio_device(media) &&
      !webkit_user_media_permission_is_for_display_device(media)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

}  // namespace

MainWindow::MainWindow(const WindowConfig& config, WebKitWebContext* web_context, BridgeDispatch dispatch)
    : focus_(config.on("focus", true)), visible_(config.on("visible", true)) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  apply_window_switches(window_, config);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

  // The context and the content manager can only be set while the view is constructed, hence the
  // properties here.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                       content, "settings", settings, nullptr));
  g_object_unref(settings);
  apply_view_switches(view_, config);
  bridge_ = std::make_unique<ScriptBridge>(view_, content, std::move(dispatch));
  // The view holds its own reference to the content manager, so ours can go once the bridge has
  // put its script and handler on it.
  g_object_unref(content);
  g_signal_connect(view_, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  route_new_windows_to_browser(view_);
  keep_page_menu_to_text_actions(view_);
  paint_page_background(window_, view_);

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  std::string url = std::string(kAppOrigin) + "/" + config.url;
  webkit_web_view_load_uri(view_, url.c_str());
}

void MainWindow::show() {
  // A window configured as not visible stays hidden, and `focus` then has no effect.
  if (!visible_) return;
  gtk_widget_show_all(GTK_WIDGET(window_));
  if (focus_) gtk_window_present(window_);
}

}  // namespace mirthwick
