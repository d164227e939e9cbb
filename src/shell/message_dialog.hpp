// The system's message box (GTK's message dialog), which also serves the
// page's ask and confirm.
#pragma once

#include <boost/json/value.hpp>

#include "runtime/responder.hpp"

namespace mirthwick {

// {message, title?, kind?: "info"|"warning"|"error",
//  buttons?: "Ok"|"OkCancel"|"YesNo", okButtonLabel?, cancelButtonLabel?}.
// Answers true when the user took the first button (OK, Yes), false for
// the other one or when the box was closed. Fails without a message.
void show_message_dialog(const boost::json::value& args, Responder respond);

}  // namespace mirthwick
