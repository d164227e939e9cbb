// A window of the manifest: a GTK window holding the webview that shows a
// page of the embedded files, with the script bridge in its main frame.
#pragma once

#include <memory>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "manifest/app_context.hpp"
#include "shell/script_bridge.hpp"

namespace mirthwick {

class MainWindow {
 public:
  // `dispatch` receives the page's calls (already checked by the bridge).
  MainWindow(const WindowConfig& config, WebKitWebContext* web_context, BridgeDispatch dispatch);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  void show();

 private:
  GtkWindow* window_;
  WebKitWebView* view_;
  std::unique_ptr<ScriptBridge> bridge_;
  bool focus_;
  bool visible_;
};

}  // namespace mirthwick
