// The window table's switches, applied to a GTK window and its webview as
// far as GTK 3 and WebKitGTK can express them. The switches Linux has no
// counterpart for (contentProtected, browserAcceleratorKeys, allowLinkPreview,
// generalAutofillEnabled, browserExtensionsEnabled, hiddenTitle,
// acceptFirstMouse, noRedirectionBitmap, disableInputAccessoryView,
// limitNavigationsToAppBoundDomains, useHttpsScheme; and shadow, which the
// window manager draws and GTK 3 cannot take away) are read and left: the
// README lists them.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "manifest/app_context.hpp"

namespace mirthwick {

// Before the window is shown: resizable, maximizable, minimizable, closable,
// decorations, transparent, alwaysOnTop, alwaysOnBottom,
// visibleOnAllWorkspaces, skipTaskbar, focus, focusable, center, maximized,
// fullscreen.
void apply_window_switches(GtkWindow* window, const WindowConfig& config);

// zoomHotkeysEnabled (Ctrl with +, - or 0 zooms the page only when on) and
// transparent (the page's own background shows through only when on).
void apply_view_switches(WebKitWebView* view, const WindowConfig& config);

// The window manager functions the switches leave to the user.
GdkWMFunction window_functions(const WindowConfig& config);

}  // namespace mirthwick
