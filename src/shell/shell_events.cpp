/*
 * Turns GTK's configure and focus signals into events on the hub, and carries hub messages back
 * into pages as script calls. The signal handlers of one window share a heap record holding its
 * label, the hub and the last geometry seen. In the other direction a message is packed with its
 * target's label and passed to the default main context, where the window is looked up and its
 * page's address checked before any script runs.
 */
#include "shell/shell_events.hpp"

#include <string>

#include "shell/app_origin.hpp"

namespace mirthwick {

namespace {

// Width and height start at -1, which no real window has, so the first configure event always
// reports a size.
struct WindowEvents {
  std::string label;
  std::shared_ptr<EventHub> hub;
  int x = -1, y = -1, width = -1, height = -1;
};

gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto* w = static_cast<WindowEvents*>(data);
  int s = gtk_widget_get_scale_factor(widget);
  // Size and position are compared apart, since one configure event may change either or both.
  // Values are kept unscaled and multiplied only when sent: 800 by 600 at scale 2 goes out as 1600
  // by 1200.
  if (event->width != w->width || event->height != w->height) {
    w->width = event->width;
    w->height = event->height;
    w->hub->emit("mirthwick://resize", w->label,
                 "{\"width\":" + std::to_string(w->width * s) + ",\"height\":" + std::to_string(w->height * s) + "}");
  }
  if (event->x != w->x || event->y != w->y) {
    w->x = event->x;
    w->y = event->y;
    w->hub->emit("mirthwick://move", w->label,
                 "{\"x\":" + std::to_string(w->x * s) + ",\"y\":" + std::to_string(w->y * s) + "}");
  }
  // FALSE lets GTK's other handlers for this event run too.
  return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<WindowEvents*>(data);
  w->hub->emit("mirthwick://focus", w->label, "null");
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<WindowEvents*>(data);
  w->hub->emit("mirthwick://blur", w->label, "null");
  return FALSE;
}

struct Delivery {
  std::shared_ptr<ShellWindows> windows;
  std::string window;
  std::string message;
};

gboolean deliver_now(gpointer data) {
  // Takes ownership first, so the early returns below free the delivery as well.
  std::unique_ptr<Delivery> d(static_cast<Delivery*>(data));
  const ShellWindow* w = d->windows->find(d->window);
  // The window may have gone between queueing and now, hence the lookup by label instead of a
  // stored pointer.
  if (!w) return G_SOURCE_REMOVE;
  const gchar* uri = webkit_web_view_get_uri(w->view);
  if (!uri || !is_app_uri(uri)) return G_SOURCE_REMOVE;
  // The message is pasted in as source text, so it must already be a JavaScript expression such as
  // JSON. The guard makes this a no-op in a page without the bridge.
  std::string script = "window.__MIRTHWICK_IPC__ && window.__MIRTHWICK_IPC__.deliver(" + d->message + ");";
  webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace

EventHub::Deliver page_delivery(std::shared_ptr<ShellWindows> windows) {
  return [windows](const std::string& window, const std::string& message) {
    // Runs at once if the calling thread owns the default context, otherwise it is queued there;
    // deliver_now deletes the Delivery.
    g_main_context_invoke(nullptr, deliver_now, new Delivery{windows, window, message});
  };
}

void connect_shell_events(const ShellWindow& window, std::shared_ptr<EventHub> hub) {
  auto* events = new WindowEvents{window.label, std::move(hub)};
  GtkWidget* widget = GTK_WIDGET(window.window);
  g_signal_connect(widget, "configure-event", G_CALLBACK(on_configure), events);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(on_focus_in), events);
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(on_focus_out), events);
  // Ties the record's life to the widget. Connect a window only once: setting this key again would
  // free the record that the earlier handlers still point to.
  g_object_set_data_full(G_OBJECT(widget), "mirthwick-window-events", events,
                         [](gpointer p) { delete static_cast<WindowEvents*>(p); });
}

}  // namespace mirthwick
