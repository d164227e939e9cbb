// The window's page menu: which of WebKit's stock actions stay, and the
// trim of a real menu built from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/page_menu.hpp"

namespace mirthwick {
namespace {

// Checks the page menu's filter twice: action by action against a table, and as a whole by
// trimming real WebKit menus. The first test asks kept_in_page_menu() about every row. The second
// builds a menu from a list of action numbers, lets trim_page_menu() change it in place and reads
// it back with actions_of() into the same form, so that before and after can be compared as plain
// vectors.
struct Row {
  const char* name;
  WebKitContextMenuAction action;
  bool kept;
};

// ROW(COPY, true) becomes Row{"COPY", WEBKIT_CONTEXT_MENU_ACTION_COPY, true}, so the name printed
// on a failure cannot differ from the action tested.
#define ROW(action, kept) Row{#action, WEBKIT_CONTEXT_MENU_ACTION_##action, kept}
const Row rows[] = {
    // Navigation: any of these leaves or reloads the host's page.
    ROW(GO_BACK, false), ROW(GO_FORWARD, false), ROW(STOP, false), ROW(RELOAD, false),
    ROW(OPEN_LINK, false), ROW(OPEN_LINK_IN_NEW_WINDOW, false), ROW(OPEN_IMAGE_IN_NEW_WINDOW, false),
    ROW(OPEN_FRAME_IN_NEW_WINDOW, false), ROW(OPEN_VIDEO_IN_NEW_WINDOW, false), ROW(OPEN_AUDIO_IN_NEW_WINDOW, false),
    // Downloads, the inspector, media controls, and what is not a stock action.
    ROW(DOWNLOAD_LINK_TO_DISK, false), ROW(DOWNLOAD_IMAGE_TO_DISK, false), ROW(DOWNLOAD_VIDEO_TO_DISK, false),
    ROW(DOWNLOAD_AUDIO_TO_DISK, false), ROW(INSPECT_ELEMENT, false), ROW(TOGGLE_MEDIA_CONTROLS, false),
    ROW(TOGGLE_MEDIA_LOOP, false), ROW(ENTER_VIDEO_FULLSCREEN, false), ROW(MEDIA_PLAY, false),
    ROW(MEDIA_PAUSE, false), ROW(MEDIA_MUTE, false), ROW(NO_ACTION, false), ROW(CUSTOM, false),
    // The text actions.
    ROW(CUT, true), ROW(COPY, true), ROW(PASTE, true), ROW(PASTE_AS_PLAIN_TEXT, true), ROW(DELETE, true),
    ROW(SELECT_ALL, true), ROW(COPY_LINK_TO_CLIPBOARD, true), ROW(COPY_IMAGE_TO_CLIPBOARD, true),
    ROW(COPY_IMAGE_URL_TO_CLIPBOARD, true), ROW(COPY_VIDEO_LINK_TO_CLIPBOARD, true),
    ROW(COPY_AUDIO_LINK_TO_CLIPBOARD, true), ROW(INPUT_METHODS, true), ROW(UNICODE, true), ROW(INSERT_EMOJI, true),
    ROW(SPELLING_GUESS, true), ROW(NO_GUESSES_FOUND, true), ROW(IGNORE_SPELLING, true), ROW(LEARN_SPELLING, true),
    ROW(IGNORE_GRAMMAR, true), ROW(FONT_MENU, true), ROW(BOLD, true), ROW(ITALIC, true), ROW(UNDERLINE, true),
    ROW(OUTLINE, true),
};
#undef ROW

TEST(PageMenu, WhichStockActionsStay) {
  for (const Row& row : rows) EXPECT_EQ(kept_in_page_menu(row.action), row.kept) << row.name;
}

// A menu as the items' actions, "-" for a separator.
std::vector<int> actions_of(WebKitContextMenu* menu) {
  std::vector<int> out;
  // The list belongs to the menu and must not be freed here. An empty menu gives a null list and
  // so an empty result.
  for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
    // Separators become -1, which no stock action uses; the same number marks them in the cases
    // below.
    out.push_back(webkit_context_menu_item_is_separator(item) ? -1 : webkit_context_menu_item_get_stock_action(item));
  }
  return out;
}

TEST(PageMenu, TrimKeepsTheTextActionsAndTidiesTheSeparators) {
  constexpr int sep = -1;
  struct Case {
    const char* name;
    std::vector<int> before, after;
  };
  // Without RELOAD and GO_BACK the last case is a separator, COPY, three separators, SELECT_ALL
  // and two separators; those at the ends go and the three in the middle become one.
  const Case cases[] = {
      {"a blank spot of the page: nothing stays",
       {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, WEBKIT_CONTEXT_MENU_ACTION_STOP,
        WEBKIT_CONTEXT_MENU_ACTION_RELOAD},
       {}},
      {"a text field",
       {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE, sep,
        WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, sep, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI},
       {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE, sep,
        WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, sep, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI}},
      {"a link: only its copy",
       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD},
       {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD}},
      {"separators at the ends or doubled go",
       {sep, WEBKIT_CONTEXT_MENU_ACTION_COPY, sep, WEBKIT_CONTEXT_MENU_ACTION_RELOAD, sep, sep,
        WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, sep, WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, sep},
       {WEBKIT_CONTEXT_MENU_ACTION_COPY, sep, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL}},
  };
  for (const Case& c : cases) {
    WebKitContextMenu* menu = webkit_context_menu_new();
    for (int action : c.before) {
      // New items are floating references that the menu takes over, so the one unref of the menu
      // below releases them too.
      webkit_context_menu_append(menu, action == sep ? webkit_context_menu_item_new_separator()
                                                     : webkit_context_menu_item_new_from_stock_action(
                                                           static_cast<WebKitContextMenuAction>(action)));
    }
    trim_page_menu(menu);
    EXPECT_EQ(actions_of(menu), c.after) << c.name;
    g_object_unref(menu);
  }
}

}  // namespace
}  // namespace mirthwick
