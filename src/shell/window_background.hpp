// The page's background colour on the window and its web view from the first
// frame, so the window never shows a light rectangle while the page loads.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace mirthwick {

// The page's own background (its style sheet's page colour).
inline constexpr const char* kPageBackground = "#101217";

void paint_page_background(GtkWindow* window, WebKitWebView* view);

}  // namespace mirthwick
