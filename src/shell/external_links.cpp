/*
 * Refuses new-window navigations inside the web view and hands their address to the desktop's
 * browser when `opens_in_browser` accepts it. `on_decide_policy` settles such a request at the
 * policy stage, and `on_create` answers whatever still asks for a view with none. The handlers
 * share no state, so the signals are connected without user data.
 */
#include "shell/external_links.hpp"

#include <gtk/gtk.h>

#include <cstdio>

#include "shell/link_policy.hpp"

namespace mirthwick {

namespace {

void open_in_browser(WebKitWebView* view, const char* uri) {
  if (!uri || !opens_in_browser(uri)) return;
  // For a view that is in no window yet, GTK gives back the topmost widget instead, so the type is
  // checked; the launcher accepts a null parent.
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(parent, uri, GDK_CURRENT_TIME, &error)) {
    std::fprintf(stderr, "cannot open %s in the browser: %s\n", uri, error ? error->message : "unknown error");
    if (error) g_error_free(error);
  }
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  // FALSE leaves the other decisions, such as ordinary navigation, to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  webkit_policy_decision_ignore(decision);
  open_in_browser(view, uri);
  return TRUE;
}

// A page's request for a new view that no policy decision caught (window.open
// without an address, for one): no view is made.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

void route_new_windows_to_browser(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace mirthwick
