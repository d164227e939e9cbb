#include "shell/script_bridge.hpp"

#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <random>

#include <boost/json.hpp>

#include "shell/app_origin.hpp"

namespace mirthwick {

std::string_view bridge_script_template();

namespace json = boost::json;

namespace {

constexpr const char* kHandlerName = "mirthwickIpc";

// A per-process secret that only the injected bridge knows: a message
// without it did not come from our own main frame.
std::string random_token() {
  std::random_device rd;
  std::string token;
  static constexpr char hex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) token += hex[rd() % 16];
  return token;
}

std::string envelope(bool ok, const std::string& payload) {
  if (ok) return "{\"ok\":true,\"value\":" + payload + "}";
  return "{\"ok\":false,\"error\":" + json::serialize(json::value(payload)) + "}";
}

// One pending answer: the reply is sent once, on the window's thread.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::atomic<bool> answered{false};

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  // The last holder may be a worker thread: the WebKit objects are let go
  // on the window's thread.
  ~PendingReply() {
    auto* refs = new std::pair<WebKitScriptMessageReply*, JSCContext*>(reply, context);
    g_main_context_invoke(
        nullptr,
        [](gpointer data) -> gboolean {
          auto* p = static_cast<std::pair<WebKitScriptMessageReply*, JSCContext*>*>(data);
          webkit_script_message_reply_unref(p->first);
          g_object_unref(p->second);
          delete p;
          return G_SOURCE_REMOVE;
        },
        refs);
  }
};

struct ReplyTask {
  std::shared_ptr<PendingReply> pending;
  std::string text;
};

gboolean send_reply(gpointer data) {
  std::unique_ptr<ReplyTask> task(static_cast<ReplyTask*>(data));
  JSCValue* value = jsc_value_new_string(task->pending->context, task->text.c_str());
  webkit_script_message_reply_return_value(task->pending->reply, value);
  g_object_unref(value);
  return G_SOURCE_REMOVE;
}

Responder make_responder(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto pending = std::make_shared<PendingReply>(reply, context);
  return [pending](bool ok, std::string payload) {
    std::string text;
    try {
      text = envelope(ok, payload);
    } catch (const std::bad_alloc&) {
      payload = {};
      text = envelope(false, "not enough memory for the answer");
    }
    if (pending->answered.exchange(true)) return;
    g_main_context_invoke(nullptr, send_reply, new ReplyTask{pending, std::move(text)});
  };
}

std::optional<Invocation> read_message(const json::object& msg) {
  Invocation call;
  const json::value* cmd = msg.if_contains("cmd");
  if (!cmd || !cmd->is_string()) return std::nullopt;
  call.command = std::string(cmd->get_string());
  if (const json::value* body = msg.if_contains("body")) {
    if (!body->is_string()) return std::nullopt;
    gsize size = 0;
    guchar* bytes = g_base64_decode(body->get_string().c_str(), &size);
    call.body = std::string(reinterpret_cast<const char*>(bytes), size);
    g_free(bytes);
  } else if (const json::value* args = msg.if_contains("args")) {
    call.args = *args;
  } else {
    call.args = json::object();
  }
  if (const json::value* headers = msg.if_contains("headers"); headers && headers->is_object()) {
    for (const auto& [name, value] : headers->get_object()) {
      if (value.is_string()) call.headers.emplace(std::string(name), std::string(value.get_string()));
    }
  }
  return call;
}

}  // namespace

std::string bridge_script_source(const std::string& token) {
  std::string source(bridge_script_template());
  const std::string mark = "@TOKEN@";
  source.replace(source.find(mark), mark.size(), token);
  return source;
}

ScriptBridge::ScriptBridge(WebKitWebView* view, WebKitUserContentManager* content, BridgeDispatch dispatch)
    : view_(view), token_(random_token()), dispatch_(std::move(dispatch)) {
  std::string allow = std::string(kAppOrigin) + "/*";
  const gchar* allow_list[] = {allow.c_str(), nullptr};
  std::string source = bridge_script_source(token_);
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, nullptr);
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
                   G_CALLBACK(&ScriptBridge::on_message), this);
}

bool ScriptBridge::accept(const std::string& token) const {
  // The message handler is visible to every frame and every page the view
  // shows; only our own main frame holds the token, and only while the view
  // shows a page of our own origin do we take its calls.
  const gchar* uri = webkit_web_view_get_uri(view_);
  return uri && is_app_uri(uri) && token == token_;
}

gboolean ScriptBridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self_ptr) {
  auto* self = static_cast<ScriptBridge*>(self_ptr);
  const char* refusal = "malformed bridge message";
  // The call as read from the message, or none with `refusal` set. A call
  // too large for memory is refused here rather than let out through GTK.
  auto read_call = [&]() -> std::optional<Invocation> {
    if (!jsc_value_is_string(value)) return std::nullopt;
    std::unique_ptr<gchar, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
    json::error_code ec;
    json::value parsed = json::parse(text.get(), ec);
    if (ec || !parsed.is_object()) return std::nullopt;
    const json::object& msg = parsed.get_object();
    const json::value* token = msg.if_contains("token");
    if (!token || !token->is_string() || !self->accept(std::string(token->get_string()))) {
      refusal = "bridge call refused: not from the application's page";
      return std::nullopt;
    }
    return read_message(msg);
  };
  std::optional<Invocation> call;
  try {
    call = read_call();
  } catch (const std::bad_alloc&) {
    refusal = "not enough memory for the call";
  }
  if (!call) {
    webkit_script_message_reply_return_error_message(reply, refusal);
    return TRUE;
  }
  self->dispatch_(std::move(*call), make_responder(reply, jsc_value_get_context(value)));
  return TRUE;
}

}  // namespace mirthwick
