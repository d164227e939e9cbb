// The system's open and save dialogs (GTK's file chooser), answering on the
// window's thread once the user has picked or cancelled.
#pragma once

#include <boost/json/value.hpp>
#include <functional>
#include <string>
#include <vector>

#include "runtime/responder.hpp"

namespace mirthwick {

// {title, defaultPath, filters: [{name, extensions}]}; answers the chosen
// path as JSON text, or null. `on_chosen` sees the path first.
void show_save_dialog(const boost::json::value& options, Responder respond,
                      std::function<void(const std::string&)> on_chosen);

// {title, defaultPath, filters, multiple, directory}; answers the chosen
// path, a list of paths with `multiple`, or null when cancelled.
void show_open_dialog(const boost::json::value& options, Responder respond);

}  // namespace mirthwick
