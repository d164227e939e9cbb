/*
 * Turns the page's arguments into a modal GTK dialog and returns without waiting for the user. Bad
 * arguments are answered at once; otherwise the responder moves to the heap and travels with the
 * signal until `on_response` takes it back, closes the box and answers.
 */
#include "shell/message_dialog.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "shell/json_args.hpp"
#include "shell/dialog_parent.hpp"

namespace mirthwick {

namespace {

// An unknown or missing kind falls back to the info style instead of failing.
GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  // Takes over the responder allocated at the connect, so it is freed after this one answer.
  std::unique_ptr<Responder> respond(static_cast<Responder*>(data));
  gtk_widget_destroy(GTK_WIDGET(dialog));
  (*respond)(true, response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES ? "true" : "false");
}

}  // namespace

void show_message_dialog(const boost::json::value& args, Responder respond) {
  const boost::json::value* text = member(args, "message");
  if (!text || !text->is_string()) {
    respond(false, "message expects the text to show in `message`");
    return;
  }
  std::string buttons = text_member(args, "buttons");
  if (buttons.empty()) buttons = "Ok";
  if (buttons != "Ok" && buttons != "OkCancel" && buttons != "YesNo") {
    respond(false, "message: `buttons` is one of Ok, OkCancel, YesNo, not " + buttons);
    return;
  }
  // The text goes in through "%s", so a percent sign in it is shown and not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(dialog_parent(), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             message_type(text_member(args, "kind")), GTK_BUTTONS_NONE, "%s",
                                             std::string(text->get_string()).c_str());
  std::string title = text_member(args, "title");
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());

  std::string ok = text_member(args, "okButtonLabel");
  std::string cancel = text_member(args, "cancelButtonLabel");
  bool yes_no = buttons == "YesNo";
  // The refusing button is added first, the accepting one last: YesNo without labels gives "_No",
  // then "_Yes". The underscore marks the mnemonic key, in the page's own labels too.
  if (buttons != "Ok") {
    if (cancel.empty()) cancel = yes_no ? "_No" : "_Cancel";
    gtk_dialog_add_button(GTK_DIALOG(dialog), cancel.c_str(), yes_no ? GTK_RESPONSE_NO : GTK_RESPONSE_CANCEL);
  }
  if (ok.empty()) ok = yes_no ? "_Yes" : "_OK";
  gtk_dialog_add_button(GTK_DIALOG(dialog), ok.c_str(), yes_no ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), yes_no ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);

  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new Responder(std::move(respond)));
  gtk_widget_show_all(dialog);
}

}  // namespace mirthwick
