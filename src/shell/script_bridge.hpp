// The script bridge: `window.__MIRTHWICK_IPC__.invoke(cmd, args?, options?)`
// in the main frame of our own pages, and the native end that checks each
// message, hands it on and answers it on the window's thread.
#pragma once

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

#include "runtime/responder.hpp"
#include "shell/invocation.hpp"

namespace mirthwick {

using BridgeDispatch = std::function<void(Invocation, Responder)>;

class ScriptBridge {
 public:
  // Installs the bridge into `view`'s content manager. `dispatch` runs on
  // the window's thread; the responder it gets may be called from any thread.
  ScriptBridge(WebKitWebView* view, WebKitUserContentManager* content, BridgeDispatch dispatch);
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  bool accept(const std::string& token) const;

  WebKitWebView* view_;
  std::string token_;
  BridgeDispatch dispatch_;
};

// The bridge's source with `token` filled in (also used by tests).
std::string bridge_script_source(const std::string& token);

}  // namespace mirthwick
