/*
 * Answers page calls about windows, webviews, monitors and the pointer by asking GTK and GDK and
 * replying with JSON text. Both plugins get the same window list from the state registry during
 * setup, which must come before any call is handled. A call then runs down a chain of command
 * names, where the first match answers and returns. Commands that concern no particular window
 * come first; the rest need the label to resolve to an open window. GDK works in logical pixels,
 * so lengths and positions are multiplied by a scale factor on the way out.
 */
#include "shell/window_plugin.hpp"

#include <boost/json.hpp>

#include "shell/window_switches.hpp"
#include "text/utf8.hpp"

namespace mirthwick {

namespace json = boost::json;

namespace {

json::object position(int x, int y) { return json::object{{"x", x}, {"y", y}}; }
json::object size(int width, int height) { return json::object{{"width", width}, {"height", height}}; }

// A null monitor becomes JSON null, so callers may pass on GDK's result unchecked. A monitor of
// 1920 by 1080 logical pixels at scale 2 is reported as 3840 by 2160.
json::value monitor_json(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  int s = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle g, w;
  gdk_monitor_get_geometry(monitor, &g);
  gdk_monitor_get_workarea(monitor, &w);
  const char* model = gdk_monitor_get_model(monitor);
  return json::object{{"name", model ? json::value(model) : json::value(nullptr)},
                      {"size", size(g.width * s, g.height * s)},
                      {"position", position(g.x * s, g.y * s)},
                      {"workArea", json::object{{"position", position(w.x * s, w.y * s)},
                                                {"size", size(w.width * s, w.height * s)}}},
                      {"scaleFactor", s}};
}

// The label a call is about: args.label, else the caller's own window.
std::string wanted(const Invocation& call) {
  // Arguments that are not an object, or a label that is not a string, count as no label and fall
  // back to the caller's window.
  const json::object* args = call.args.if_object();
  const json::value* label = args ? args->if_contains("label") : nullptr;
  return label && label->is_string() ? std::string(label->get_string()) : call.window;
}

// A window not yet realized has no GdkWindow; state 0 then makes fullscreen, maximized and
// minimized all read as false.
GdkWindowState state_of(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
}

bool dark_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  // g_object_get hands back a copy of the theme name, which is ours to free.
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
  std::string name = ascii_lower(theme ? theme : "");
  g_free(theme);
  // Either sign is enough: the preference switch, or a theme name such as "Adwaita-dark", matched
  // in lower case.
  return prefer_dark || name.find("dark") != std::string::npos;
}

std::string flag(bool on) { return on ? "true" : "false"; }

}  // namespace

std::shared_ptr<ShellWindows> shared_windows(StateRegistry& states) {
  // When the list is already registered, manage refuses the new one and get returns the first. The
  // window and webview plugins therefore share one list whichever is set up first.
  states.manage(std::make_shared<ShellWindows>());
  return states.get<ShellWindows>();
}

void WindowPlugin::setup(PluginSetup& setup) { windows_ = shared_windows(setup.states); }

// Each branch must answer exactly once and return, because falling through would reach the
// unsupported reply at the end.
void WindowPlugin::handle(std::string_view command, const Invocation& call, const CallContext&, Responder respond) {
  const std::string key = "plugin:window|" + std::string(command);
  // Refused before the window lookup, so the reply is the same whatever label was given.
  if (command == "activity_name" || command == "scene_identifier") return respond(false, unsupported_command_text(key));
  if (command == "get_all_windows") {
    json::array labels;
    for (const auto& w : windows_->all()) labels.emplace_back(w.label);
    return respond(true, json::serialize(labels));
  }
  GdkDisplay* display = gdk_display_get_default();
  if (command == "available_monitors") {
    json::array monitors;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      monitors.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    }
    return respond(true, json::serialize(monitors));
  }
  if (command == "primary_monitor") return respond(true, json::serialize(monitor_json(gdk_display_get_primary_monitor(display))));
  if (command == "cursor_position") {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // Without a pointer device the position stays 0, 0 and is still answered as a success.
    int x = 0, y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    GdkMonitor* at = gdk_display_get_monitor_at_point(display, x, y);
    // The scale comes from the monitor under the pointer, not from the caller's window.
    int s = at ? gdk_monitor_get_scale_factor(at) : 1;
    return respond(true, json::serialize(position(x * s, y * s)));
  }

  const ShellWindow* w = windows_->find(wanted(call));
  // From here on an unknown label fails first, even when the command itself is unsupported.
  if (!w) return respond(false, "there is no window labelled " + wanted(call));
  GtkWindow* window = w->window;
  // Null until the window is realized; the branches that use it test for that.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  GdkWindowState state = state_of(window);

  if (command == "monitor_from_point") {
    const json::object* args = call.args.if_object();
    const json::value* x = args ? args->if_contains("x") : nullptr;
    const json::value* y = args ? args->if_contains("y") : nullptr;
    if (!x || !y || !x->is_number() || !y->is_number()) return respond(false, "monitor_from_point expects `x` and `y`");
    // The page sends physical pixels while GDK expects logical ones, so this divides by the
    // window's scale. The cast drops the fraction: 3001 at scale 2 gives 1500.5, then 1500.
    GdkMonitor* m = gdk_display_get_monitor_at_point(display, static_cast<int>(x->to_number<double>() / scale),
                                                     static_cast<int>(y->to_number<double>() / scale));
    return respond(true, json::serialize(monitor_json(m)));
  }
  if (command == "current_monitor") {
    // An unrealized window is on no monitor, so the answer is null and not an error.
    return respond(true, json::serialize(monitor_json(gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr)));
  }
  if (command == "inner_position" || command == "outer_position" || command == "outer_size") {
    if (!gdk) return respond(false, "the window " + w->label + " is not on screen");
    GdkRectangle frame;
    // The frame extents include the window manager's title bar and borders, which is what sets the
    // outer values apart from the inner origin read below.
    gdk_window_get_frame_extents(gdk, &frame);
    if (command == "outer_size") return respond(true, json::serialize(size(frame.width * scale, frame.height * scale)));
    if (command == "outer_position") return respond(true, json::serialize(position(frame.x * scale, frame.y * scale)));
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    return respond(true, json::serialize(position(x * scale, y * scale)));
  }
  if (command == "inner_size") {
    int width = 0, height = 0;
    // Asks GTK and not GDK, so unlike the outer size this also works before the window is
    // realized.
    gtk_window_get_size(window, &width, &height);
    return respond(true, json::serialize(size(width * scale, height * scale)));
  }
  if (command == "scale_factor") return respond(true, std::to_string(scale));
  // An untitled window gives a null pointer, replaced here by an empty string; serializing adds
  // the quotes and escapes.
  if (command == "title") return respond(true, json::serialize(json::value(gtk_window_get_title(window) ?: "")));
  if (command == "theme") return respond(true, dark_theme() ? "\"dark\"" : "\"light\"");
  // Derived from the configuration, so is_maximizable and is_minimizable report what was
  // configured, not what the window manager currently offers.
  GdkWMFunction functions = window_functions(*w->config);
  if (command == "is_always_on_top") return respond(true, flag(w->config->on("alwaysOnTop")));
  if (command == "is_closable") return respond(true, flag(gtk_window_get_deletable(window)));
  if (command == "is_decorated") return respond(true, flag(gtk_window_get_decorated(window)));
  if (command == "is_enabled") return respond(true, flag(gtk_widget_get_sensitive(GTK_WIDGET(window))));
  if (command == "is_focused") return respond(true, flag(gtk_window_is_active(window)));
  if (command == "is_fullscreen") return respond(true, flag(state & GDK_WINDOW_STATE_FULLSCREEN));
  if (command == "is_maximizable") return respond(true, flag(functions & GDK_FUNC_MAXIMIZE));
  if (command == "is_maximized") return respond(true, flag(state & GDK_WINDOW_STATE_MAXIMIZED));
  if (command == "is_minimizable") return respond(true, flag(functions & GDK_FUNC_MINIMIZE));
  if (command == "is_minimized") return respond(true, flag(state & GDK_WINDOW_STATE_ICONIFIED));
  if (command == "is_resizable") return respond(true, flag(gtk_window_get_resizable(window)));
  if (command == "is_visible") return respond(true, flag(gtk_widget_get_visible(GTK_WIDGET(window))));
  // Answers null whether or not anything changed: a window that may not be maximized is left as it
  // is. The state was read at the start of the call, and it decides the direction.
  if (command == "internal_toggle_maximize") {
    if (functions & GDK_FUNC_MAXIMIZE) {
      if (state & GDK_WINDOW_STATE_MAXIMIZED) {
        gtk_window_unmaximize(window);
      } else {
        gtk_window_maximize(window);
      }
    }
    return respond(true, "null");
  }
  respond(false, unsupported_command_text(key));
}

void WebviewPlugin::setup(PluginSetup& setup) { windows_ = shared_windows(setup.states); }

void WebviewPlugin::handle(std::string_view command, const Invocation& call, const CallContext&, Responder respond) {
  if (command == "get_all_webviews") {
    json::array views;
    // Each window holds one webview, so the window's label serves as both names.
    for (const auto& w : windows_->all()) views.push_back(json::object{{"label", w.label}, {"windowLabel", w.label}});
    return respond(true, json::serialize(views));
  }
  // Refused before the lookup, so no window needs to exist.
  if (command == "internal_toggle_devtools") return respond(false, "the web inspector is off in this program");
  const ShellWindow* w = windows_->find(wanted(call));
  if (!w) return respond(false, "there is no webview labelled " + wanted(call));
  GtkAllocation a;
  // The allocation is relative to the containing window, so webview_position is a place inside the
  // window and not on the screen.
  gtk_widget_get_allocation(GTK_WIDGET(w->view), &a);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w->view));
  if (command == "webview_position") return respond(true, json::serialize(position(a.x * scale, a.y * scale)));
  if (command == "webview_size") return respond(true, json::serialize(size(a.width * scale, a.height * scale)));
  respond(false, unsupported_command_text("plugin:webview|" + std::string(command)));
}

}  // namespace mirthwick
