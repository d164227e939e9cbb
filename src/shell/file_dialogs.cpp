/*
 * Builds a native file chooser from the page's JSON options, shows it and returns at once; the
 * answer comes later, from the dialog's response signal. Each call allocates one request that
 * travels through the signal's user data to `on_response`, which turns the choice into JSON, frees
 * dialog and request, and responds once. Cancelling is a successful answer of null, not a failure.
 * Like other GTK code, it must run on the thread of the GTK main loop.
 */
#include "shell/file_dialogs.hpp"

#include <gtk/gtk.h>

#include <boost/json.hpp>
#include <filesystem>
#include <memory>

#include "shell/json_args.hpp"
#include "shell/dialog_parent.hpp"

namespace mirthwick {

namespace json = boost::json;

namespace {

// Holds what the response handler needs after the starting call has returned. It is allocated with
// `new` when the dialog is shown and owned by `on_response` from then on.
struct ChooserRequest {
  Responder respond;
  bool multiple = false;
  std::function<void(const std::string&)> on_chosen;
};

// With `multiple` the answer is an array even for a single file, as in ["/a/b"], and `on_chosen`
// is not called; otherwise it is one string.
std::string chosen_answer(GtkFileChooser* chooser, const ChooserRequest& request) {
  if (request.multiple) {
    json::array paths;
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* f = files; f; f = f->next) paths.emplace_back(static_cast<const char*>(f->data));
    // GTK hands over both the list and its strings; the JSON array already holds its own copies.
    g_slist_free_full(files, g_free);
    return json::serialize(paths);
  }
  gchar* file = gtk_file_chooser_get_filename(chooser);
  if (!file) return "null";
  std::string path = file;
  g_free(file);
  // Runs before the answer is sent, so whatever it sets up for this path is in place when the page
  // hears of it.
  if (request.on_chosen) request.on_chosen(path);
  return json::serialize(json::value(path));
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<ChooserRequest> request(static_cast<ChooserRequest*>(data));
  std::string answer = "null";
  if (response == GTK_RESPONSE_ACCEPT) answer = chosen_answer(GTK_FILE_CHOOSER(dialog), *request);
  // Drops the reference from `gtk_file_chooser_native_new`, which kept the dialog alive while it
  // was shown. The answer is already a separate string by now.
  g_object_unref(dialog);
  request->respond(true, answer);
}

void add_filters(GtkFileChooser* chooser, const json::value& options) {
  const json::value* filters = member(options, "filters");
  if (!filters || !filters->is_array()) return;
  for (const auto& f : filters->get_array()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_member(f, "name").c_str());
    if (const json::value* exts = member(f, "extensions"); exts && exts->is_array()) {
      for (const auto& ext : exts->get_array()) {
        // Extensions come without their dot: "png" becomes the pattern "*.png". Entries that are
        // not strings are skipped.
        if (ext.is_string()) gtk_file_filter_add_pattern(filter, ("*." + std::string(ext.get_string())).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

GtkFileChooserNative* new_chooser(const json::value& options, GtkFileChooserAction action) {
  std::string title = text_member(options, "title");
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(), dialog_parent(), action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  add_filters(GTK_FILE_CHOOSER(dialog), options);
  return dialog;
}

void show(GtkFileChooserNative* dialog, ChooserRequest* request) {
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), request);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

void show_save_dialog(const json::value& options, Responder respond,
                      std::function<void(const std::string&)> on_chosen) {
  GtkFileChooserNative* dialog = new_chooser(options, GTK_FILE_CHOOSER_ACTION_SAVE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  std::string default_path = text_member(options, "defaultPath");
  if (!default_path.empty()) {
    std::filesystem::path p(default_path);
    // An existing folder is opened with no name proposed. Otherwise "/home/a/out.txt" opens
    // /home/a and proposes out.txt, while a relative "out.txt" only proposes the name.
    if (p.is_absolute() && std::filesystem::is_directory(p)) {
      gtk_file_chooser_set_current_folder(chooser, p.c_str());
    } else {
      if (p.is_absolute()) gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
      gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
    }
  }
  show(dialog, new ChooserRequest{std::move(respond), false, std::move(on_chosen)});
}

void show_open_dialog(const json::value& options, Responder respond) {
  bool folders = flag_member(options, "directory");
  GtkFileChooserNative* dialog =
      new_chooser(options, folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  bool multiple = flag_member(options, "multiple");
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  std::string default_path = text_member(options, "defaultPath");
  if (!default_path.empty()) {
    std::filesystem::path p(default_path);
    if (std::filesystem::is_directory(p)) {
      // Opens inside the folder; `gtk_file_chooser_set_filename` would select it within its parent
      // instead.
      gtk_file_chooser_set_current_folder(chooser, p.c_str());
    } else if (p.is_absolute()) {
      gtk_file_chooser_set_filename(chooser, p.c_str());
    }
  }
  show(dialog, new ChooserRequest{std::move(respond), multiple, nullptr});
}

}  // namespace mirthwick
