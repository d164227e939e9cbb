#include "shell/dialog_plugin.hpp"

#include <gtk/gtk.h>

#include <boost/json.hpp>
#include <filesystem>

#include "shell/fs_scope.hpp"

namespace mirthwick {

namespace json = boost::json;

namespace {

const json::value* member(const json::value& v, std::string_view key) {
  return v.is_object() ? v.get_object().if_contains(key) : nullptr;
}

std::string text_member(const json::value& v, std::string_view key) {
  const json::value* m = member(v, key);
  return m && m->is_string() ? std::string(m->get_string()) : std::string();
}

// The window the dialog belongs to: the active top-level, else the first.
GtkWindow* parent_window() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* parent = nullptr;
  for (GList* l = windows; l; l = l->next) {
    GtkWindow* w = GTK_WINDOW(l->data);
    if (!gtk_widget_get_visible(GTK_WIDGET(w)) || gtk_window_get_window_type(w) != GTK_WINDOW_TOPLEVEL) continue;
    if (!parent || gtk_window_is_active(w)) parent = w;
  }
  g_list_free(windows);
  return parent;
}

struct SaveRequest {
  Responder respond;
  StateRegistry* states;
};

void on_save_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<SaveRequest> request(static_cast<SaveRequest*>(data));
  std::string answer = "null";
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      if (request->states) {
        if (auto scope = request->states->get<FsScope>()) scope->admit_file(file);
      }
      answer = json::serialize(json::value(file));
      g_free(file);
    }
  }
  g_object_unref(dialog);
  request->respond(true, answer);
}

void show_save_dialog(const json::value& options, Responder respond, StateRegistry* states) {
  std::string title = text_member(options, "title");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(),
                                                             parent_window(), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                             nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);

  std::string default_path = text_member(options, "defaultPath");
  if (!default_path.empty()) {
    std::filesystem::path p(default_path);
    if (p.is_absolute() && std::filesystem::is_directory(p)) {
      gtk_file_chooser_set_current_folder(chooser, p.c_str());
    } else {
      if (p.is_absolute()) gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
      gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
    }
  }

  if (const json::value* filters = member(options, "filters"); filters && filters->is_array()) {
    for (const auto& f : filters->get_array()) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, text_member(f, "name").c_str());
      if (const json::value* exts = member(f, "extensions"); exts && exts->is_array()) {
        for (const auto& ext : exts->get_array()) {
          if (ext.is_string()) gtk_file_filter_add_pattern(filter, ("*." + std::string(ext.get_string())).c_str());
        }
      }
      gtk_file_chooser_add_filter(chooser, filter);
    }
  }

  auto* request = new SaveRequest{std::move(respond), states};
  g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), request);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

void DialogPlugin::handle(std::string_view command, const Invocation& call, const CallContext&, Responder respond) {
  if (command != "save") {
    respond(false, unsupported_command_text("plugin:dialog|" + std::string(command)));
    return;
  }
  const json::value* options = member(call.args, "options");
  show_save_dialog(options ? *options : json::value(), std::move(respond), states_);
}

}  // namespace mirthwick
