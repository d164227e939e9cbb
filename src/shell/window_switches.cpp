/*
 * Applies the switches of a window's configuration to its GTK window and web view. Most are plain
 * setters, but the window manager's functions can only be set on a realized GdkWindow, so they
 * wait for the realize signal. The same function mask is computed for that step and for outside
 * callers, which keeps the two in agreement. Call this before the window is realized, since both
 * the signal and the transparent visual depend on it.
 */
#include "shell/window_switches.hpp"

#include <gdk/gdkkeysyms.h>

namespace mirthwick {

namespace {

void on_realize(GtkWidget* widget, gpointer data) {
  // The flags travel inside the pointer value itself, so there is nothing to free.
  auto functions = static_cast<GdkWMFunction>(GPOINTER_TO_INT(data));
  gdk_window_set_functions(gtk_widget_get_window(widget), functions);
}

gboolean on_zoom_key(GtkWidget* widget, GdkEventKey* event, gpointer) {
  // Returning FALSE passes the key on to the page; TRUE below keeps it from getting there.
  if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
  auto* view = WEBKIT_WEB_VIEW(widget);
  double zoom = webkit_web_view_get_zoom_level(view);
  switch (event->keyval) {
    case GDK_KEY_plus:
    // On many layouts plus is Shift with the equals key, so accepting equals lets Ctrl zoom in
    // without Shift.
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      // Steps multiply, so zooming out undoes zooming in: 1.0 goes to 1.1, then 1.21, and back.
      webkit_web_view_set_zoom_level(view, zoom * 1.1);
      return TRUE;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      webkit_web_view_set_zoom_level(view, zoom / 1.1);
      return TRUE;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      webkit_web_view_set_zoom_level(view, 1.0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

GdkWMFunction window_functions(const WindowConfig& config) {
  int functions = GDK_FUNC_MOVE;
  if (config.on("resizable", true)) functions |= GDK_FUNC_RESIZE;
  if (config.on("minimizable", true)) functions |= GDK_FUNC_MINIMIZE;
  // Maximizing changes the size, so a window with resizable off loses this function even when
  // maximizable is on.
  if (config.on("maximizable", true) && config.on("resizable", true)) functions |= GDK_FUNC_MAXIMIZE;
  if (config.on("closable", true)) functions |= GDK_FUNC_CLOSE;
  return static_cast<GdkWMFunction>(functions);
}

void apply_window_switches(GtkWindow* window, const WindowConfig& config) {
  gtk_window_set_resizable(window, config.on("resizable", true));
  gtk_window_set_decorated(window, config.on("decorations", true));
  gtk_window_set_deletable(window, config.on("closable", true));
  gtk_window_set_keep_above(window, config.on("alwaysOnTop"));
  gtk_window_set_keep_below(window, config.on("alwaysOnBottom"));
  gtk_window_set_skip_taskbar_hint(window, config.on("skipTaskbar"));
  gtk_window_set_accept_focus(window, config.on("focusable", true));
  gtk_window_set_focus_on_map(window, config.on("focus", true));
  if (config.on("visibleOnAllWorkspaces")) gtk_window_stick(window);
  if (config.on("center")) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (config.on("maximized")) gtk_window_maximize(window);
  if (config.on("fullscreen")) gtk_window_fullscreen(window);
  // Only a switch turned off changes what the window manager offers.
  GdkWMFunction functions = window_functions(config);
  if (functions != window_functions(WindowConfig{})) {
    g_signal_connect(window, "realize", G_CALLBACK(on_realize), GINT_TO_POINTER(functions));
  }
  if (config.on("transparent")) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    // Without an RGBA visual the window keeps its default one. App-paintable stops GTK from
    // drawing the theme's background over the transparent area.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(window), rgba);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  }
}

void apply_view_switches(WebKitWebView* view, const WindowConfig& config) {
  if (config.on("zoomHotkeysEnabled")) g_signal_connect(view, "key-press-event", G_CALLBACK(on_zoom_key), nullptr);
  if (config.on("transparent")) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
}

}  // namespace mirthwick
