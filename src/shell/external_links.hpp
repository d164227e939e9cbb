// New browsing contexts leave our window: a link with target="_blank" or a
// window.open() opens in the user's default browser through GTK's URI
// launcher, never inside the window and never with the script bridge.
#pragma once

#include <webkit2/webkit2.h>

namespace mirthwick {

// Connects the view's handlers: a new-window navigation is refused in the
// view and, when `opens_in_browser` allows its address, shown in the browser;
// the view never creates a second web view.
void route_new_windows_to_browser(WebKitWebView* view);

}  // namespace mirthwick
