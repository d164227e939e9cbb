/*
 * Sets one colour on both the web view and, through a CSS rule, the GTK window around it; an
 * unparsable colour leaves both untouched.
 */
#include "shell/window_background.hpp"

#include <string>

namespace mirthwick {

void paint_page_background(GtkWindow* window, WebKitWebView* view) {
  GdkRGBA colour;
  if (!gdk_rgba_parse(&colour, kPageBackground)) return;
  webkit_web_view_set_background_color(view, &colour);

  GtkCssProvider* css = gtk_css_provider_new();
  std::string rule = std::string("window { background-color: ") + kPageBackground + "; }";
  gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The style context holds its own reference to the provider, so ours can go.
  g_object_unref(css);
}

}  // namespace mirthwick
