// A test build of the desktop window: the real start-up and shell, plus a
// driver that runs checks in the page once it has loaded, prints one line
// "CHECK name=<json>" per check, saves a screenshot and closes the window.
//   mirthwick-window-test --phase first|second --shot FILE.png
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>
#include <cairo.h>
#include <gdk/gdkkeysyms.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/run.hpp"
#include "shell/app_dirs.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// Runs the real shell and walks its page through a fixed list of steps, printing what they see.
// main() fills these globals, builds the steps and stores the window and view when they are
// created; the first finished load calls run_next(), and from then on a step starts the next one
// by calling the callback it was given. Steps and timers run on the GTK main loop, so their shared
// state needs no lock; the echo server has a thread of its own. When the list is used up the
// window is destroyed, and main() prints CLOSED after run_shell() returns.
std::string phase = "first";
std::string pick_dir;  // where the save dialog's answer is placed
std::string shot_path = "window.png";
std::string data_dir;
// A function because data_dir is filled in main(): a global built from it at start-up would hold
// just /EBWebView.
std::string data_dir_webview() { return data_dir + "/EBWebView"; }
int ws_port = 0;
// Borrowed pointers, null until the window callback in main() runs.
GtkWindow* main_window = nullptr;
WebKitWebView* main_view = nullptr;

// The value is printed as it stands, so the caller passes finished JSON with a string's quotes
// included. The flush gets the line out at once, because the process ends through _Exit(), which
// does not flush stdio.
void print_check(const std::string& name, const std::string& json) {
  std::printf("CHECK %s=%s\n", name.c_str(), json.c_str());
  std::fflush(stdout);
}

// A loopback WebSocket peer that echoes one message, to show that the page
// may open ws:// connections.
void start_echo_server() {
  // Shared with the detached thread, which goes on using both after this function has returned.
  auto io = std::make_shared<asio::io_context>();
  // Port 0 asks the system for a free port. It is read back before the thread starts, so ws_port
  // is ready for the steps.
  auto acceptor = std::make_shared<tcp::acceptor>(*io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  ws_port = acceptor->local_endpoint().port();
  std::thread([io, acceptor] {
    beast::error_code ec;
    tcp::socket socket(*io);
    // The calls here are blocking, so the io_context is not run. One connection is taken and then
    // the thread ends; on an error it returns early.
    acceptor->accept(socket, ec);
    if (ec) return;
    beast::websocket::stream<tcp::socket> ws(std::move(socket));
    ws.accept(ec);
    if (ec) return;
    beast::flat_buffer buffer;
    ws.read(buffer, ec);
    if (ec) return;
    ws.text(true);
    ws.write(asio::buffer("echo:" + beast::buffers_to_string(buffer.data())), ec);
    ws.close(beast::websocket::close_code::normal, ec);
  }).detach();
}

// run must call its argument once: without that call the run stands still until the timeout in
// main(), and a second call would start another step alongside the one in progress.
struct Step {
  std::string name;
  std::function<void(std::function<void()>)> run;  // calls its argument when done
};

// Complete before the main loop starts. It must not grow after that, since run_next() holds a
// reference into it while a step starts.
std::vector<Step> steps;
size_t next_step = 0;

// Starts the step at next_step, or ends the run when none is left. It passes itself on as the
// callback, so the list is worked through one step at a time, and a step that finishes at once
// simply calls it again from inside.
void run_next() {
  if (next_step == steps.size()) {
    gtk_widget_destroy(GTK_WIDGET(main_window));
    return;
  }
  // The index moves before the step runs, so a nested call takes the next step and not the same
  // one again.
  Step& step = steps[next_step++];
  step.run(run_next);
}

// Carries a script step's name and callback through WebKit's asynchronous call, which hands back a
// single pointer.
struct ScriptCheck {
  std::string name;
  std::function<void()> done;
};

// Takes back what script() allocated, prints the result and moves the run on. An exception in the
// page is printed as the check's value and still leads to done(), so one broken script does not
// stop the steps after it.
void on_script_done(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ScriptCheck> check(static_cast<ScriptCheck*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    std::string text = "\"script error: " + std::string(error ? error->message : "?") + "\"";
    print_check(check->name, text);
    if (error) g_error_free(error);
  } else {
    // undefined has no JSON form, so it is printed as the bare word, which also covers a value
    // that yields no JSON.
    gchar* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
    print_check(check->name, json ? json : "undefined");
    g_free(json);
    g_object_unref(value);
  }
  check->done();
}

// Makes a step that runs body as the body of an async function in the page, which is why the
// scripts can use await and return. The four arguments appear in it as the variables port,
// dataDir, phase and pickDir.
Step script(std::string name, std::string body) {
  return Step{name, [name, body](std::function<void()> done) {
                GVariantBuilder args;
                // The globals are read when the step runs, not when it is built; name and body are
                // copied into the step because the caller's strings are gone by then.
                g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
                g_variant_builder_add(&args, "{sv}", "port", g_variant_new_int32(ws_port));
                g_variant_builder_add(&args, "{sv}", "dataDir", g_variant_new_string(data_dir.c_str()));
                g_variant_builder_add(&args, "{sv}", "phase", g_variant_new_string(phase.c_str()));
                g_variant_builder_add(&args, "{sv}", "pickDir", g_variant_new_string(pick_dir.c_str()));
                // The length -1 marks a NUL-terminated body. The null world is the page's own,
                // where the bridge's globals live.
                webkit_web_view_call_async_javascript_function(main_view, body.c_str(), -1,
                                                               g_variant_builder_end(&args), nullptr, nullptr,
                                                               nullptr, on_script_done,
                                                               new ScriptCheck{name, std::move(done)});
              }};
}

// Rejections come back as the bridge's error text.
std::string invoke_text(const std::string& call) {
  // The await stands inside the try, or a rejection would escape the catch. An answer of 5 thus
  // prints as {"ok":5}, and a refusal as an object with the single member error.
  return "try { return {ok: await " + call + "}; } catch (e) { return {error: e}; }";
}

struct Snapshot {
  std::string name;
  std::string path;
  std::function<void()> done;
};

// Writes the picture as a PNG and reports written or failed. The reason is not asked for, hence
// the null error argument, and the run goes on in both cases.
void on_snapshot(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Snapshot> shot(static_cast<Snapshot*>(data));
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (surface) {
    print_check(shot->name, cairo_surface_write_to_png(surface, shot->path.c_str()) == CAIRO_STATUS_SUCCESS
                                ? "\"written\""
                                : "\"failed\"");
    cairo_surface_destroy(surface);
  } else {
    print_check(shot->name, "\"failed\"");
  }
  shot->done();
}

// Makes a step that saves the part of the page now visible in the view. path is copied at this
// point, so shot_path has to be final before the steps are built.
Step snapshot(std::string name, std::string path) {
  return Step{name, [name, path](std::function<void()> done) {
                webkit_web_view_get_snapshot(main_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                             nullptr, on_snapshot, new Snapshot{name, path, std::move(done)});
              }};
}

// Holds the callback of the step that loads another page until that load has finished. It is empty
// at other times, which makes on_load_changed() ignore further loads.
std::function<void()> after_other_page;

// Plays the user at the save dialog: once it is up, reports its title and
// proposed name, then picks `pick_dir` (accept) or cancels.
void answer_save_dialog(bool accept, std::string folder = pick_dir) {
  // Allocated for the timer, which outlives this function. The default folder is read from
  // pick_dir at the call, so it is the value from the command line.
  struct Answer {
    bool accept;
    std::string folder;
    int polls = 0;
  };
  // The dialog does not exist yet: the page asks for it after this function returns. So the timer
  // looks every 100 ms until a visible file chooser turns up.
  g_timeout_add(100, [](gpointer data) -> gboolean {
    auto* answer = static_cast<Answer*>(data);
    GtkFileChooserDialog* dialog = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
      if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
        dialog = GTK_FILE_CHOOSER_DIALOG(l->data);
      }
    }
    g_list_free(windows);
    if (!dialog) {
      // 100 looks at 100 ms each, about ten seconds, and then the check says so and gives up.
      if (++answer->polls < 100) return G_SOURCE_CONTINUE;
      print_check("save_dialog", "\"never shown\"");
      delete answer;
      return G_SOURCE_REMOVE;
    }
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gchar* name = gtk_file_chooser_get_current_name(chooser);
    print_check(answer->accept ? "save_dialog" : "save_dialog_cancel",
                "\"" + std::string(gtk_window_get_title(GTK_WINDOW(dialog))) + " | " + (name ? name : "") + "\"");
    g_free(name);
    if (answer->accept) {
      gtk_file_chooser_set_current_folder(chooser, answer->folder.c_str());
      // Let the chooser take in the folder before accepting.
      g_timeout_add(500, [](gpointer d) -> gboolean {
        gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
        return G_SOURCE_REMOVE;
      }, dialog);
    } else {
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    }
    // The inner timer was given the dialog itself, so nothing refers to answer any more.
    delete answer;
    return G_SOURCE_REMOVE;
  }, new Answer{accept, std::move(folder)});
}

// The first visible top-level of `type`, or null.
GtkWidget* shown_toplevel(GType type) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* l = windows; l; l = l->next) {
    // GTK lists hidden top-levels too, such as a dialog that was closed but not destroyed, so
    // visibility is tested as well.
    if (G_TYPE_CHECK_INSTANCE_TYPE(l->data, type) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
      found = GTK_WIDGET(l->data);
    }
  }
  g_list_free(windows);
  return found;
}

// Calls `act` with the dialog of `type` once it is up (polling every 100 ms).
void when_shown(GType type, std::function<void(GtkWidget*)> act) {
  // State for the timer, freed by it. act is called once at most, and not at all when the dialog
  // stays away.
  struct Wait {
    GType type;
    std::function<void(GtkWidget*)> act;
    int polls = 0;
  };
  g_timeout_add(100, [](gpointer data) -> gboolean {
    auto* wait = static_cast<Wait*>(data);
    GtkWidget* dialog = shown_toplevel(wait->type);
    // The count goes up only while there is no dialog; the hundredth miss, after about ten
    // seconds, reports and stops.
    if (!dialog && ++wait->polls < 100) return G_SOURCE_CONTINUE;
    if (dialog) wait->act(dialog);
    else print_check("dialog", "\"never shown\"");
    delete wait;
    return G_SOURCE_REMOVE;
  }, new Wait{type, std::move(act)});
}

std::string button_label(GtkDialog* dialog, gint response) {
  // A response without a button gives "-", so the four places in the printed line show which set
  // the box was built with: a box with just Yes and No has a dash in the first two.
  GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, response);
  return button ? gtk_button_get_label(GTK_BUTTON(button)) : "-";
}

// Plays the user at a message box: reports its kind, title, text and
// buttons as `check`, then answers `response`.
void answer_message_dialog(std::string check, gint response) {
  when_shown(GTK_TYPE_MESSAGE_DIALOG, [check, response](GtkWidget* widget) {
    GtkDialog* dialog = GTK_DIALOG(widget);
    gchar* text = nullptr;
    GtkMessageType type;
    g_object_get(widget, "text", &text, "message-type", &type, nullptr);
    // In the order of GtkMessageType, whose value is used as the index: info is 0 and other is 4.
    const char* kinds[] = {"info", "warning", "question", "error", "other"};
    std::string seen = std::string(kinds[type]) + " | " + gtk_window_get_title(GTK_WINDOW(widget)) + " | " +
                       (text ? text : "") + " | " + button_label(dialog, GTK_RESPONSE_OK) + "/" +
                       button_label(dialog, GTK_RESPONSE_CANCEL) + "/" + button_label(dialog, GTK_RESPONSE_YES) +
                       "/" + button_label(dialog, GTK_RESPONSE_NO);
    g_free(text);
    print_check(check, boost::json::serialize(boost::json::value(seen)));
    struct Answer {
      GtkDialog* dialog;
      gint response;
      // The last four characters of shot_path are cut as its extension: window.png and
      // message_dialog give window-message_dialog.png. A path without a three-letter extension
      // would lose part of its name.
      std::string shot;
    };
    // Once drawn, the box is saved beside the window's screenshot, then answered.
    g_timeout_add(300, [](gpointer d) -> gboolean {
      std::unique_ptr<Answer> a(static_cast<Answer*>(d));
      // Without a GdkWindow, or when no pixels come back, the picture is left out but the answer
      // is still given, so the page's call is not left waiting.
      GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(a->dialog));
      if (GdkPixbuf* pixels = gdk ? gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk),
                                                               gdk_window_get_height(gdk))
                                  : nullptr) {
        gdk_pixbuf_save(pixels, a->shot.c_str(), "png", nullptr, nullptr);
        g_object_unref(pixels);
      }
      gtk_dialog_response(a->dialog, a->response);
      return G_SOURCE_REMOVE;
    }, new Answer{dialog, response, shot_path.substr(0, shot_path.size() - 4) + "-" + check + ".png"});
  });
}

// Plays the user at an open dialog: goes to the folder of `paths`, selects
// them and accepts (no paths: cancels).
void answer_open_dialog(std::vector<std::string> paths) {
  when_shown(GTK_TYPE_FILE_CHOOSER_DIALOG, [paths](GtkWidget* widget) {
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(widget);
    if (paths.empty()) {
      gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
      return;
    }
    // /p/a.txt gives /p. The first path decides the folder, so the others have to lie in it too.
    std::string folder = paths.front().substr(0, paths.front().rfind('/'));
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    struct Pick {
      GtkWidget* dialog;
      std::vector<std::string> paths;
    };
    // Let the chooser load the folder, then select and accept.
    g_timeout_add(500, [](gpointer d) -> gboolean {
      std::unique_ptr<Pick> pick(static_cast<Pick*>(d));
      GtkFileChooser* chooser = GTK_FILE_CHOOSER(pick->dialog);
      gtk_file_chooser_unselect_all(chooser);
      for (const auto& p : pick->paths) gtk_file_chooser_select_filename(chooser, p.c_str());
      // Selecting also takes effect later, so the accept waits once more. This timer gets the
      // dialog alone, because pick is freed when the outer callback returns.
      g_timeout_add(300, [](gpointer w) -> gboolean {
        gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_ACCEPT);
        return G_SOURCE_REMOVE;
      }, pick->dialog);
      return G_SOURCE_REMOVE;
    }, new Pick{widget, paths});
  });
}

// A step that plays the user with `answer` while the page awaits `call`.
Step with_user(std::string name, std::function<void()> answer, std::string call);

// An expression without await or a semicolon, so that it fits both into invoke_text() and into the
// longer script of save_accept.
const char* kSaveCall =
    "__MIRTHWICK_IPC__.invoke('plugin:dialog|save', {options: {title: '保存Mirthwick收款码',"
    " defaultPath: 'Mirthwick-收款码.png', filters: [{name: 'PNG 图片', extensions: ['png']}]}})";

Step with_user(std::string name, std::function<void()> answer, std::string call) {
  return Step{name, [name, answer, call](std::function<void()> done) {
                // Arms a timer and returns at once. The call below opens the dialog, and its
                // promise settles when that timer has answered.
                answer();
                script(name, invoke_text(call)).run(std::move(done));
              }};
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  static int loads = 0;
  // The first finished load starts the steps. Later ones count just when navigate_elsewhere is
  // waiting, so another load does not start a second chain of steps.
  if (++loads == 1) {
    run_next();
  } else if (after_other_page) {
    // Emptied before the call, because next() can run straight into further steps; a moved-from
    // std::function is not sure to be empty, hence the explicit null.
    auto next = std::move(after_other_page);
    after_other_page = nullptr;
    next();
  }
}

// The page menu: what WebKit offered for a right click (seen by an emission
// hook, before any handler) and what the window then left in it (seen by a
// handler connected after the window's own; null when nothing was shown).
std::optional<boost::json::array> menu_offered, menu_left;

std::string action_name(WebKitContextMenuItem* item) {
  if (webkit_context_menu_item_is_separator(item)) return "-";
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK: return "back";
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD: return "forward";
    case WEBKIT_CONTEXT_MENU_ACTION_STOP: return "stop";
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD: return "reload";
    case WEBKIT_CONTEXT_MENU_ACTION_CUT: return "cut";
    case WEBKIT_CONTEXT_MENU_ACTION_COPY: return "copy";
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE: return "paste";
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT: return "paste-plain";
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE: return "delete";
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL: return "select-all";
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS: return "input-methods";
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE: return "unicode";
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI: return "emoji";
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK: return "open-link";
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW: return "open-link-new-window";
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK: return "download-link";
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD: return "copy-link";
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT: return "inspect";
    // Actions without a name here show up as their number, so an unexpected item is still visible
    // in the output.
    default: return std::to_string(webkit_context_menu_item_get_stock_action(item));
  }
}

boost::json::array menu_names(WebKitContextMenu* menu) {
  boost::json::array names;
  for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next) {
    names.push_back(boost::json::value(action_name(WEBKIT_CONTEXT_MENU_ITEM(it->data))));
  }
  return names;
}

gboolean on_menu_offered(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  // params[0] is the view that emits the signal and params[1] its first argument, the menu. The
  // names are copied now because the window trims this same menu afterwards.
  menu_offered = menu_names(WEBKIT_CONTEXT_MENU(g_value_get_object(&params[1])));
  return TRUE;  // stay hooked
}

// Runs after the window's handler has trimmed the menu. The signal stops at the first handler that
// returns TRUE, so when the window suppresses the menu this is not called and menu_left stays
// null.
gboolean on_menu_left(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  menu_left = menu_names(menu);
  return TRUE;  // the test shows no menu
}

// A right click at (x, y) of the view, then what the menu offered and left.
Step right_click(std::string name, double x, double y) {
  return Step{name, [name, x, y](std::function<void()> done) {
                // Cleared first, or a click that brings no menu would report the one before it.
                menu_offered.reset();
                menu_left.reset();
                GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(main_view));
                GdkDevice* pointer =
                    gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(main_view))));
                for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
                  GdkEvent* click = gdk_event_new(type);
                  // gdk_event_free() drops a reference on the window, so the event needs one of
                  // its own.
                  click->button.window = GDK_WINDOW(g_object_ref(window));
                  click->button.button = 3;
                  click->button.x = x;
                  click->button.y = y;
                  click->button.time = GDK_CURRENT_TIME;
                  click->button.send_event = TRUE;
                  gdk_event_set_device(click, pointer);
                  // Goes straight to the view, so x and y are the view's coordinates and the real
                  // pointer's place does not matter.
                  gtk_widget_event(GTK_WIDGET(main_view), click);
                  gdk_event_free(click);
                }
                struct Wait {
                  std::string name;
                  std::function<void()> done;
                  int polls = 0;
                };
                g_timeout_add(100, [](gpointer data) -> gboolean {
                  auto* wait = static_cast<Wait*>(data);
                  // Without an offered menu this waits until the 30th tick, about three seconds.
                  // Once one was offered, a missing menu_left is given until polls reaches 5,
                  // about half a second, and is then accepted, since null is the proper answer
                  // when the window shows no menu.
                  if ((!menu_offered || (!menu_left && wait->polls < 5)) && ++wait->polls < 30) return G_SOURCE_CONTINUE;
                  boost::json::object seen{{"offered", menu_offered ? boost::json::value(*menu_offered) : nullptr},
                                           {"left", menu_left ? boost::json::value(*menu_left) : nullptr}};
                  print_check(wait->name, boost::json::serialize(seen));
                  auto next = std::move(wait->done);
                  delete wait;
                  next();
                  return G_SOURCE_REMOVE;
                }, new Wait{name, std::move(done)});
              }};
}

// Fills the list in the order it runs, and later steps lean on earlier ones: the room is started
// before its relay and web server are tried, the pick comes between a write before it and one
// after, the menu fixture precedes the clicks, and the other page comes last because the app's
// page is gone from then on.
void build_steps() {
  steps.push_back(script("location", "return location.href;"));
  steps.push_back(script("title", "return document.title;"));
  steps.push_back(script("doctype", "return document.doctype ? document.doctype.name : null;"));
  steps.push_back(script("bridge", "return typeof window.__MIRTHWICK_IPC__ + '/' + typeof __MIRTHWICK_IPC__.invoke;"));
  steps.push_back(script("secure_context", "return window.isSecureContext;"));
  steps.push_back(script("media_devices", "return !!(navigator.mediaDevices && navigator.mediaDevices.getUserMedia);"));
  steps.push_back(script("camera",
                         "try { const s = await navigator.mediaDevices.getUserMedia({video: true});"
                         "  const n = s.getVideoTracks().length; s.getTracks().forEach((t) => t.stop());"
                         "  return 'video tracks: ' + n; } catch (e) { return e.name; }"));
  steps.push_back(script("microphone",
                         "try { const s = await navigator.mediaDevices.getUserMedia({audio: true});"
                         "  s.getTracks().forEach((t) => t.stop()); return 'granted'; } catch (e) { return e.name; }"));
  // The first run stores the value and a run with another phase just reads it, so kept in that
  // later run means that the storage outlived the process.
  steps.push_back(script("local_storage",
                         "if (phase === 'first') localStorage.setItem('mw_window_test', 'kept');"
                         "return localStorage.getItem('mw_window_test');"));
  // The path lies in the data folder, so a refusal here would be about the command and not about
  // the place.
  steps.push_back(script("acl", invoke_text("__MIRTHWICK_IPC__.invoke('plugin:fs|write_text_file', {path: dataDir + '/acl.txt', data: 'x'})")));
  steps.push_back(script("acl_window", invoke_text("__MIRTHWICK_IPC__.invoke('plugin:window|set_size', {})")));
  steps.push_back(script("unsupported", invoke_text("__MIRTHWICK_IPC__.invoke('plugin:menu|new', {})")));
  // The core plugins, on what GTK and WebKit answer.
  steps.push_back(script("core_plugins",
                         "const call = (c, a) => __MIRTHWICK_IPC__.invoke(c, a).catch((e) => 'error: ' + e);"
                         "return JSON.stringify({"
                         "  name: await call('plugin:app|name'), version: await call('plugin:app|version'),"
                         "  identifier: await call('plugin:app|identifier'),"
                         "  appData: await call('plugin:path|resolve_directory', {directory: 14}),"
                         "  joined: await call('plugin:path|join', {paths: ['/a', 'b/../c', 'd.png']}),"
                         "  ext: await call('plugin:path|extname', {path: '/a/d.png'}),"
                         "  windows: await call('plugin:window|get_all_windows'),"
                         "  title: await call('plugin:window|title'),"
                         "  innerSize: await call('plugin:window|inner_size'),"
                         "  resizable: await call('plugin:window|is_resizable'),"
                         "  maximizable: await call('plugin:window|is_maximizable'),"
                         "  maximized: await call('plugin:window|is_maximized'),"
                         "  onTop: await call('plugin:window|is_always_on_top'),"
                         "  scale: await call('plugin:window|scale_factor'),"
                         "  webviews: await call('plugin:webview|get_all_webviews'),"
                         "  webviewSize: await call('plugin:webview|webview_size'),"
                         "  devtools: await call('plugin:webview|internal_toggle_devtools'),"
                         "  scene: await call('plugin:window|scene_identifier'),"
                         "  tray: await call('plugin:tray|new', {}),"
                         "});"));
  // The script interface as frozen globals: events of the page and of the
  // shell, and the file plugin's calls.
  steps.push_back(script("globals",
                         "const m = window.__MIRTHWICK__;"
                         "const frozen = [m, m.core, m.event, m.dialog, m.fs].every(Object.isFrozen);"
                         "m.fs = null;"
                         "const got = await new Promise(async (resolve) => {"
                         "  const stop = await m.event.listen('table-ping', (e) => resolve(e.payload));"
                         "  await m.event.emit('table-ping', {round: 3});"
                         "  setTimeout(() => resolve('no event'), 3000);"
                         "});"
                         "const folder = dataDir + '/globals';"
                         "await m.fs.mkdir(folder + '/deep', {recursive: true});"
                         "await m.fs.writeFile(folder + '/deep/t.txt', new TextEncoder().encode('一\\n二\\n三'));"
                         "const lines = [];"
                         "for await (const line of m.fs.readTextFileLines(folder + '/deep/t.txt')) lines.push(line);"
                         "const kept = window.__MIRTHWICK__.fs !== null;"
                         "const text = await m.fs.readTextFile(folder + '/deep/t.txt');"
                         "const bytes = (await m.fs.readFile(folder + '/deep/t.txt')).length;"
                         "const listing = (await m.fs.readDir(folder)).map((e) => e.name + (e.isDirectory ? '/' : ''));"
                         "const exists = await m.fs.exists(folder + '/none');"
                         "return JSON.stringify([frozen, kept, got, lines, text, bytes, listing, exists]);"));
  // Three things overlap here. The script starts listening, the timer below widens the window 300
  // ms later, and the script returns the event it receives, or no event after five seconds; then
  // the window is put back before the next step.
  steps.push_back({"resize_event", [](std::function<void()> done) {
                     script("resize_event",
                            "return await new Promise(async (resolve) => {"
                            "  await window.__MIRTHWICK__.event.listen('mirthwick://resize',"
                            "    (e) => resolve(JSON.stringify(e.payload)));"
                            "  window.__MIRTHWICK_IPC__.invoke('plugin:window|title').then(() => 0);"
                            "  setTimeout(() => resolve('no event'), 5000);"
                            "});")
                         .run([done] {
                           // Back to the manifest's size for the checks that follow.
                           gtk_window_resize(main_window, 420, 780);
                           g_timeout_add(300, [](gpointer d) -> gboolean {
                             std::unique_ptr<std::function<void()>> next(static_cast<std::function<void()>*>(d));
                             (*next)();
                             return G_SOURCE_REMOVE;
                           }, new std::function<void()>(done));
                         });
                     // Listening is itself a call to the shell, so the resize waits until it has
                     // had time to be in place. Going from 420 to 430 is a real change of size.
                     g_timeout_add(300, [](gpointer) -> gboolean {
                       gtk_window_resize(main_window, 430, 780);
                       return G_SOURCE_REMOVE;
                     }, nullptr);
                   }});
  steps.push_back(script("not_found", invoke_text("__MIRTHWICK_IPC__.invoke('x')")));
  steps.push_back(script("ws_url", invoke_text("__MIRTHWICK_IPC__.invoke('get_local_ws_url')")));
  // Task commands answer from the runtime's threads, through the window's thread.
  steps.push_back(script("scan_lan_rooms", invoke_text("__MIRTHWICK_IPC__.invoke('scan_lan_rooms')")));
  steps.push_back(script("start_host_room",
                         "return JSON.stringify(await __MIRTHWICK_IPC__.invoke('start_host_room',"
                         " {roomId: '1234', hostName: '酒友'}));"));
  // As the host's page does: its own room's relay and web server over the
  // LAN address, from our page's origin.
  steps.push_back(script("room_relay",
                         "const text = JSON.stringify({type: 'REQUEST_SYNC', playerId: 'p_window'});"
                         "for (let i = 0; i < 40; i++) {"
                         "  const got = await new Promise((resolve) => {"
                         "    const ws = new WebSocket('ws://10.231.0.2:9527');"
                         "    ws.onopen = () => ws.send(text);"
                         "    ws.onmessage = (e) => { resolve(e.data); ws.close(); };"
                         "    ws.onerror = () => resolve(null);"
                         "  });"
                         "  if (got !== null) return got === text ? 'relayed' : 'other: ' + got;"
                         "  await new Promise((r) => setTimeout(r, 100));"
                         "}"
                         "return 'no relay';"));
  steps.push_back(script("room_web",
                         "const r = await fetch('http://10.231.0.2:9526/?ws=ws://10.231.0.2:9527');"
                         "const body = await r.text();"
                         "return r.status + ' ' + r.headers.get('content-type') + ' ' + body.startsWith('<!doctype html>');"));
  steps.push_back(script("stop_host_room", invoke_text("__MIRTHWICK_IPC__.invoke('stop_host_room')")));
  // The bytes include 0 and 255, which would not survive being treated as text. Headers cannot
  // carry the Chinese file name as it is, so the path is percent-encoded.
  steps.push_back(script("fs_write", invoke_text("__MIRTHWICK_IPC__.invoke('plugin:fs|write_file', "
                                                 "new Uint8Array([137, 80, 78, 71, 0, 255]), "
                                                 "{headers: {path: encodeURIComponent(dataDir + '/收款码.png')}})")));
  steps.push_back(script("fs_write_outside",
                         invoke_text("__MIRTHWICK_IPC__.invoke('plugin:fs|write_file', new Uint8Array([1]), "
                                     "{headers: {path: encodeURIComponent('/tmp/mirthwick-window-test.bin')}})")));
  steps.push_back(script("fs_write_webview_data",
                         invoke_text("__MIRTHWICK_IPC__.invoke('plugin:fs|write_file', new Uint8Array([1]), "
                                     "{headers: {path: encodeURIComponent(dataDir + '/EBWebView/x')}})")));
  // The save dialog: the file the user picks becomes writable, nothing else.
  steps.push_back(script("chosen_before_pick",
                         invoke_text("__MIRTHWICK_IPC__.invoke('plugin:fs|write_file', new Uint8Array([1]), "
                                     "{headers: {path: encodeURIComponent(pickDir + '/Mirthwick-收款码.png')}})")));
  // Writes to the path that the dialog returned, which is why it does not use invoke_text(). A
  // result that is not a string, as after a cancel, is reported as path and nothing is written. A
  // write to the same folder is tried in chosen_before_pick, so the two results show what the pick
  // changed.
  steps.push_back({"save_accept", [](std::function<void()> done) {
                     answer_save_dialog(true);
                     script("save_accept",
                            std::string("const path = await ") + kSaveCall + ";"
                            "if (typeof path !== 'string') return {path};"
                            "try { await __MIRTHWICK_IPC__.invoke('plugin:fs|write_file',"
                            "  new Uint8Array([137, 80, 78, 71]), {headers: {path: encodeURIComponent(path)}});"
                            "  return {written: path}; } catch (e) { return {error: e}; }")
                         .run(std::move(done));
                   }});
  steps.push_back({"save_cancel", [](std::function<void()> done) {
                     answer_save_dialog(false);
                     script("save_cancel", invoke_text(kSaveCall)).run(std::move(done));
                   }});
  // The message box, also as ask and confirm, and the open dialog.
  steps.push_back(with_user("message", [] { answer_message_dialog("message_dialog", GTK_RESPONSE_OK); },
                            "__MIRTHWICK_IPC__.invoke('plugin:dialog|message', {message: '房间已满',"
                            " title: 'Mirthwick', kind: 'warning'})"));
  steps.push_back(with_user("ask", [] { answer_message_dialog("ask_dialog", GTK_RESPONSE_NO); },
                            "__MIRTHWICK_IPC__.invoke('plugin:dialog|message', {message: '离开房间？',"
                            " title: '离开', buttons: 'YesNo'})"));
  // GTK_RESPONSE_DELETE_EVENT is what GTK sends when the user closes the box without pressing a
  // button.
  steps.push_back(with_user("confirm", [] { answer_message_dialog("confirm_dialog", GTK_RESPONSE_DELETE_EVENT); },
                            "__MIRTHWICK_IPC__.invoke('plugin:dialog|message', {message: '重新开始？',"
                            " kind: 'error', buttons: 'OkCancel', okButtonLabel: '好', cancelButtonLabel: '算了'})"));
  steps.push_back(script("message_without_text", invoke_text("__MIRTHWICK_IPC__.invoke('plugin:dialog|message', {})")));
  // a.txt has to exist in pick_dir beforehand; the steps do not create it.
  steps.push_back(with_user("open_one", [] { answer_open_dialog({pick_dir + "/a.txt"}); },
                            "__MIRTHWICK_IPC__.invoke('plugin:dialog|open', {options: {title: '打开',"
                            " defaultPath: pickDir, filters: [{name: '文本', extensions: ['txt']}]}})"));
  // With `multiple` the answer is a list, even of one file.
  steps.push_back(with_user("open_multiple", [] { answer_open_dialog({pick_dir + "/b.txt"}); },
                            "__MIRTHWICK_IPC__.invoke('plugin:dialog|open', {options: {multiple: true,"
                            " defaultPath: pickDir}})"));
  steps.push_back(with_user("open_folder", [] { answer_open_dialog({pick_dir + "/page"}); },
                            "__MIRTHWICK_IPC__.invoke('plugin:dialog|open', {options: {directory: true,"
                            " defaultPath: pickDir}})"));
  steps.push_back(with_user("open_cancel", [] { answer_open_dialog({}); },
                            "__MIRTHWICK_IPC__.invoke('plugin:dialog|open', {options: {}})"));
  // A file picked to open is not thereby readable through the file plugin.
  steps.push_back(script("opened_not_readable",
                         invoke_text("__MIRTHWICK_IPC__.invoke('plugin:fs|read_file', {path: pickDir + '/a.txt'})")));
  // port comes from ws_port, and the echo server puts echo: in front, so a working connection
  // returns echo:ping.
  steps.push_back(script("ws_loopback",
                         "return await new Promise((resolve) => {"
                         "  const ws = new WebSocket('ws://127.0.0.1:' + port + '/');"
                         "  ws.onopen = () => ws.send('ping');"
                         "  ws.onmessage = (e) => { resolve(e.data); ws.close(); };"
                         "  ws.onerror = () => resolve('error');"
                         "});"));
  // Tries the bridge from a frame of the same page, by its global and by posting to the message
  // handler directly. The load is awaited because contentWindow holds a blank document before it,
  // and the frame is removed so that later steps see the page as it was.
  steps.push_back(script("subframe",
                         "const f = document.createElement('iframe');"
                         "f.src = 'index.html';"
                         "await new Promise((r) => { f.onload = r; document.body.appendChild(f); });"
                         "const w = f.contentWindow;"
                         "let direct;"
                         "try { direct = await w.webkit.messageHandlers.mirthwickIpc.postMessage("
                         "  JSON.stringify({token: '0'.repeat(32), cmd: 'x'})); } catch (e) { direct = String(e.message || e); }"
                         "f.remove();"
                         "return typeof w.__MIRTHWICK_IPC__ + ' | ' + direct;"));
  steps.push_back({"window", [](std::function<void()> done) {
                     int w = 0, h = 0;
                     gtk_window_get_size(main_window, &w, &h);
                     print_check("window_size", "[" + std::to_string(w) + "," + std::to_string(h) + "]");
                     print_check("window_title", "\"" + std::string(gtk_window_get_title(main_window)) + "\"");
                     print_check("window_resizable", gtk_window_get_resizable(main_window) ? "true" : "false");
                     // What the window paints before the page has drawn anything.
                     GdkRGBA bg;
                     webkit_web_view_get_background_color(main_view, &bg);
                     char hex[16];
                     // The components run from 0 to 1, and adding 0.5 rounds instead of cutting:
                     // 0.5 gives 127.5, then 128, printed as 80.
                     std::snprintf(hex, sizeof hex, "#%02x%02x%02x", int(bg.red * 255 + 0.5), int(bg.green * 255 + 0.5),
                                   int(bg.blue * 255 + 0.5));
                     print_check("view_background", "\"" + std::string(hex) + "\"");
                     done();
                   }});
  // The manifest's switches as GTK and WebKit hold them.
  steps.push_back({"switches", [](std::function<void()> done) {
                     GdkWindowState state = gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(main_window)));
                     GtkWindowPosition position;
                     g_object_get(main_window, "window-position", &position, nullptr);
                     boost::json::object seen{
                         {"decorated", bool(gtk_window_get_decorated(main_window))},
                         {"deletable", bool(gtk_window_get_deletable(main_window))},
                         {"focusable", bool(gtk_window_get_accept_focus(main_window))},
                         {"focusOnMap", bool(gtk_window_get_focus_on_map(main_window))},
                         {"skipTaskbar", bool(gtk_window_get_skip_taskbar_hint(main_window))},
                         {"centred", position != GTK_WIN_POS_NONE},
                         {"maximized", bool(state & GDK_WINDOW_STATE_MAXIMIZED)},
                         {"fullscreen", bool(state & GDK_WINDOW_STATE_FULLSCREEN)},
                         {"above", bool(state & GDK_WINDOW_STATE_ABOVE)},
                         {"below", bool(state & GDK_WINDOW_STATE_BELOW)},
                         {"sticky", bool(state & GDK_WINDOW_STATE_STICKY)},
                         {"appPaintable", bool(gtk_widget_get_app_paintable(GTK_WIDGET(main_window)))},
                     };
                     print_check("window_switches", boost::json::serialize(seen));
                     GdkRGBA background;
                     webkit_web_view_get_background_color(main_view, &background);
                     WebKitSettings* settings = webkit_web_view_get_settings(main_view);
                     WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(main_view);
                     // This local hides the global data_dir inside the step; data_dir_webview()
                     // still reads the global, so the comparison below is between WebKit's folder
                     // and the app's.
                     const gchar* data_dir = webkit_website_data_manager_get_base_data_directory(data);
                     boost::json::object web{
                         {"javascript", bool(webkit_settings_get_enable_javascript(settings))},
                         {"developerExtras", bool(webkit_settings_get_enable_developer_extras(settings))},
                         {"mediaStream", bool(webkit_settings_get_enable_media_stream(settings))},
                         {"ephemeral", bool(webkit_web_view_is_ephemeral(main_view))},
                         {"dataUnderLocalData", data_dir && std::string(data_dir) == data_dir_webview()},
                         {"opaque", background.alpha == 1.0},
                     };
                     print_check("webkit_settings", boost::json::serialize(web));
                     // zoomHotkeysEnabled off: Ctrl with + does not zoom the page.
                     GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
                     key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(main_view))));
                     key->key.keyval = GDK_KEY_plus;
                     key->key.state = GDK_CONTROL_MASK;
                     key->key.send_event = TRUE;
                     gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(
                                                   gtk_widget_get_display(GTK_WIDGET(main_view)))));
                     gtk_widget_event(GTK_WIDGET(main_view), key);
                     gdk_event_free(key);
                     g_timeout_add(300, [](gpointer d) -> gboolean {
                       // Read after a pause, so that a zoom set off by the key would have
                       // happened. An unchanged page prints 1.000000.
                       print_check("zoom_after_ctrl_plus", std::to_string(webkit_web_view_get_zoom_level(main_view)));
                       (*static_cast<std::function<void()>*>(d))();
                       delete static_cast<std::function<void()>*>(d);
                       return G_SOURCE_REMOVE;
                     }, new std::function<void()>(std::move(done)));
                   }});
  // Right clicks on a blank spot, a text field and a link laid over the page.
  steps.push_back(script("page_menu_fixture",
                         "document.body.insertAdjacentHTML('beforeend',"
                         "  '<div id=\"mfix\" style=\"position:fixed;left:0;top:0;width:420px;height:200px;"
                         "z-index:99999;background:#222\"><div style=\"height:60px\"></div>"
                         "<input id=\"mfield\" value=\"text\" style=\"position:absolute;left:10px;top:70px;width:200px;height:30px\">"
                         "<a href=\"index.html\" style=\"position:absolute;left:10px;top:130px;font-size:30px;"
                         "color:#fff\">link</a></div>');"
                         "document.getElementById('mfield').focus();"
                         "return 'ready';"));
  // The fixture is fixed at the view's corner, so its CSS positions are the click positions. (300,
  // 30) falls in the empty strip, which is 60 pixels high; the field covers 200 by 30 from (10,
  // 70), so (60, 85) is inside it; the link's text starts at (10, 130).
  steps.push_back(right_click("page_menu_blank", 300, 30));
  steps.push_back(right_click("page_menu_field", 60, 85));
  steps.push_back(right_click("page_menu_link", 30, 150));
  // The fixture goes before the screenshot is taken, and the address shows whether a click on the
  // link has led away.
  steps.push_back(script("page_menu_after", "document.getElementById('mfix').remove(); return location.href;"));
  steps.push_back(snapshot("screenshot", shot_path));
  // The page's own road: the support dialog's save button, the save dialog,
  // the file write and the page's toast.
  steps.push_back({"page_save", [](std::function<void()> done) {
                     // A folder of its own, so this file does not land on the one that save_accept
                     // wrote into pick_dir.
                     answer_save_dialog(true, pick_dir + "/page");
                     // The dialog is answered by timers while this script waits, so it looks for
                     // the toast every 100 ms up to 100 times, about ten seconds, and otherwise
                     // returns the end of the page's text as a clue.
                     script("page_save",
                            "document.getElementById('donateAuthorBtn').click();"
                            "await new Promise((r) => setTimeout(r, 100));"
                            "document.getElementById('saveDonateQrBtn').click();"
                            "for (let i = 0; i < 100; i++) {"
                            "  await new Promise((r) => setTimeout(r, 100));"
                            "  if (document.body.textContent.includes('收款码已保存到手机！')) return 'toast shown';"
                            "}"
                            "return 'no toast: ' + document.body.textContent.slice(-200);")
                         .run(std::move(done));
                   }});
  steps.push_back(snapshot("support_screenshot", shot_path.substr(0, shot_path.size() - 4) + "-support.png"));
  // Somewhere else: a page of another origin gets no bridge, and its calls
  // straight to the message handler are refused.
  steps.push_back({"navigate_elsewhere", [](std::function<void()> done) {
                     // Kept and not called, since the next scripts must run in the new page;
                     // on_load_changed() calls it when that page has finished.
                     after_other_page = std::move(done);
                     // The page comes from this string and the address just sets its origin. Names
                     // under .invalid do not resolve, so nothing is fetched.
                     webkit_web_view_load_html(main_view, "<!doctype html><title>other</title><p>other</p>",
                                               "http://other.invalid/");
                   }});
  steps.push_back(script("other_location", "return location.href;"));
  steps.push_back(script("other_bridge", "return typeof window.__MIRTHWICK_IPC__;"));
  // The handler is called directly because the bridge's global is not expected here; a refusal
  // arrives as an exception and is returned as text.
  steps.push_back(script("other_direct",
                         "try { return await window.webkit.messageHandlers.mirthwickIpc.postMessage("
                         "  JSON.stringify({token: '0'.repeat(32), cmd: 'get_local_ws_url'})); }"
                         "catch (e) { return String(e.message || e); }"));
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments are read in pairs. The bound i + 1 < argc leaves out a last flag without a value,
  // and unknown pairs are passed over.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--phase") == 0) phase = argv[i + 1];
    if (std::strcmp(argv[i], "--shot") == 0) shot_path = argv[i + 1];
    if (std::strcmp(argv[i], "--pick-dir") == 0) pick_dir = argv[i + 1];
  }
  // Ends a run that has stalled, for instance on a step that did not call back. It is a timer of
  // the main loop, so it fires just while that loop turns. _Exit() skips the usual clean-up, so
  // the output is flushed by hand.
  g_timeout_add_seconds(90, [](gpointer) -> gboolean {
    std::printf("TIMEOUT\n");
    std::fflush(stdout);
    std::_Exit(3);
  }, nullptr);

  start_echo_server();
  data_dir = mirthwick::app_dirs_for("com.ondrel.mirthwick").data.string();
  // After the arguments, because the screenshot paths are copied into the steps here.
  build_steps();

  mirthwick::AppBuilder builder = mirthwick::assemble_app();
  builder.on_window_created([](GtkWindow* window, WebKitWebView* view) {
    main_window = window;
    main_view = view;
    // Xvfb has no camera: WebKit's mock devices stand in for one.
    webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view), TRUE);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    // Looked up once a view exists, since signals are registered when the class is first
    // initialised. The hook is for the signal as a whole, not for this one view.
    g_signal_add_emission_hook(g_signal_lookup("context-menu", WEBKIT_TYPE_WEB_VIEW), 0, on_menu_offered, nullptr,
                               nullptr);
    g_signal_connect(view, "context-menu", G_CALLBACK(on_menu_left), nullptr);
  });
  mirthwick::AppContext context = mirthwick::build_context_on_startup_thread(mirthwick::embedded_files());
  mirthwick::run_shell(builder, std::move(context));
  std::printf("CLOSED\n");
  std::fflush(stdout);
  // Leaves without running static destructors, since the echo thread may still be blocked or using
  // its sockets.
  std::_Exit(0);
}
