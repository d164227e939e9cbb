// The window's page menu (a right click in the page). WebKit offers its
// browser's items there too: Back, Forward, Stop and Reload, and for a link
// or an image, opening or downloading it. Any of those would take the window
// off the host's page, whose room is then gone while the native room goes
// on. The menu keeps the text actions only.
#pragma once

#include <webkit2/webkit2.h>

namespace mirthwick {

// Whether an item of this stock action stays: editing, the clipboard, input
// methods, spelling and the text's style. Navigation, opening, downloads,
// the inspector, media controls and actions this list does not know go.
bool kept_in_page_menu(WebKitContextMenuAction action);

// Removes the items that do not stay (their submenus with them), then the
// separators left at either end or next to another. Submenus of the items
// that stay are left as they are.
void trim_page_menu(WebKitContextMenu* menu);

// Trims every page menu of `view`; a menu left empty is not shown.
void keep_page_menu_to_text_actions(WebKitWebView* view);

}  // namespace mirthwick
