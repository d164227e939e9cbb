/*
 * Cuts WebKit's context menu down before it is shown. The signal handler passes the menu to the
 * trimming, which checks its items against the list of kept actions and tidies the separators in
 * the same walk.
 */
#include "shell/page_menu.hpp"

#include <vector>

namespace mirthwick {

// An allow list: a stock action not named here, or a custom item, falls to `default` and is
// removed.
bool kept_in_page_menu(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
    case WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU:
    case WEBKIT_CONTEXT_MENU_ACTION_BOLD:
    case WEBKIT_CONTEXT_MENU_ACTION_ITALIC:
    case WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE:
    case WEBKIT_CONTEXT_MENU_ACTION_OUTLINE:
      return true;
    default:
      return false;
  }
}

void trim_page_menu(WebKitContextMenu* menu) {
  // Items are collected first and removed after the walk, since removing one would free the list
  // node the loop stands on.
  std::vector<WebKitContextMenuItem*> gone;
  bool after_item = false;  // an item that stays comes before, with no separator since
  WebKitContextMenuItem* last_separator = nullptr;
  for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
    // Separators are tested first, as their stock action is not on the list and they would all be
    // dropped.
    if (webkit_context_menu_item_is_separator(item)) {
      if (!after_item) {
        gone.push_back(item);
      } else {
        // Held until a kept item follows. With Back, separator, Copy, separator, Reload, the first
        // separator goes at once, the second is held here and goes after the loop, and only Copy
        // is left.
        last_separator = item;
        after_item = false;
      }
    } else if (!kept_in_page_menu(webkit_context_menu_item_get_stock_action(item))) {
      gone.push_back(item);
    } else {
      after_item = true;
      last_separator = nullptr;
    }
  }
  if (last_separator) gone.push_back(last_separator);  // nothing stays after it
  for (WebKitContextMenuItem* item : gone) webkit_context_menu_remove(menu, item);
}

namespace {

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  trim_page_menu(menu);
  return webkit_context_menu_get_n_items(menu) == 0;  // TRUE: handled, nothing shown
}

}  // namespace

void keep_page_menu_to_text_actions(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace mirthwick
