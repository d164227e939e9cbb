// The window a dialog belongs to: the active visible top-level window, else
// the first visible one (null when none is shown).
#pragma once

#include <gtk/gtk.h>

namespace mirthwick {

inline GtkWindow* dialog_parent() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* parent = nullptr;
  for (GList* l = windows; l; l = l->next) {
    GtkWindow* w = GTK_WINDOW(l->data);
    if (!gtk_widget_get_visible(GTK_WIDGET(w)) || gtk_window_get_window_type(w) != GTK_WINDOW_TOPLEVEL) continue;
    if (GTK_IS_DIALOG(w) || GTK_IS_FILE_CHOOSER(w)) continue;
    if (!parent || gtk_window_is_active(w)) parent = w;
  }
  g_list_free(windows);
  return parent;
}

}  // namespace mirthwick
