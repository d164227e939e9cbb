// mirthwick-window-driver: the desktop program's own start-up and window, with
// a driver for browser tests. Once the page has loaded it prints
//   {"ready":true}
// then reads one call per line on stdin and writes one answer per line:
//   {"id":N,"js":"BODY"}     runs BODY as the body of an async function in
//                            the page; answers {"id":N,"ok":true,"value":V}
//                            with the returned JSON value, or
//                            {"id":N,"ok":false,"error":"..."}
//   {"id":N,"shot":"FILE"}   saves the visible page as a PNG file
// Calls run one after another. At the end of stdin the window closes and the
// program ends as it does when the user closes it.
#include <cairo.h>

#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "lan_room/host_state.hpp"
#include "app/run.hpp"

namespace {

GtkWindow* main_window = nullptr;
WebKitWebView* main_view = nullptr;

struct Call {
  std::string id;   // as JSON
  std::string js;   // a script body, or
  std::string shot; // a screenshot path
  bool end = false;
};

std::mutex queue_mutex;
std::deque<Call> queue;
bool page_ready = false;
bool busy = false;

void write_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string quoted(const std::string& text) { return boost::json::serialize(boost::json::string_view(text)); }

void answer_ok(const std::string& id, const std::string& value) {
  write_line("{\"id\":" + id + ",\"ok\":true,\"value\":" + value + "}");
}

void answer_error(const std::string& id, const std::string& message) {
  write_line("{\"id\":" + id + ",\"ok\":false,\"error\":" + quoted(message) + "}");
}

void run_next();

void call_done() {
  busy = false;
  run_next();
}

void on_script_done(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::string> id(static_cast<std::string*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    answer_error(*id, error ? error->message : "script failed");
    if (error) g_error_free(error);
  } else {
    gchar* json = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    answer_ok(*id, json ? json : "null");
    g_free(json);
    g_object_unref(value);
  }
  call_done();
}

struct ShotJob {
  std::string id;
  std::string path;
};

void on_snapshot(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ShotJob> job(static_cast<ShotJob*>(data));
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!surface) {
    answer_error(job->id, error ? error->message : "no snapshot");
    if (error) g_error_free(error);
  } else {
    if (cairo_surface_write_to_png(surface, job->path.c_str()) == CAIRO_STATUS_SUCCESS) {
      answer_ok(job->id, quoted(job->path));
    } else {
      answer_error(job->id, "cannot write " + job->path);
    }
    cairo_surface_destroy(surface);
  }
  call_done();
}

// On the GTK thread: starts the next queued call unless one is running.
void run_next() {
  if (!page_ready || busy) return;
  Call call;
  {
    std::lock_guard lock(queue_mutex);
    if (queue.empty()) return;
    call = std::move(queue.front());
    queue.pop_front();
  }
  if (call.end) {
    gtk_widget_destroy(GTK_WIDGET(main_window));
    return;
  }
  busy = true;
  if (!call.shot.empty()) {
    webkit_web_view_get_snapshot(main_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 on_snapshot, new ShotJob{call.id, call.shot});
    return;
  }
  // The page hands back its JSON text, so WebKit only ever returns a string,
  // whatever the body returns (or leaves undefined).
  const std::string js = "const value = await (async () => {\n" + call.js +
                         "\n})();\nreturn value === undefined ? 'null' : JSON.stringify(value);";
  webkit_web_view_call_async_javascript_function(main_view, js.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_script_done, new std::string(call.id));
}

void post(Call call) {
  {
    std::lock_guard lock(queue_mutex);
    queue.push_back(std::move(call));
  }
  g_idle_add(
      [](gpointer) -> gboolean {
        run_next();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void read_calls() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    boost::system::error_code ec;
    boost::json::value parsed = boost::json::parse(line, ec);
    const boost::json::object* object = ec ? nullptr : parsed.if_object();
    Call call;
    call.id = object && object->contains("id") ? boost::json::serialize(object->at("id")) : "null";
    const boost::json::string* js = object && object->contains("js") ? object->at("js").if_string() : nullptr;
    const boost::json::string* shot = object && object->contains("shot") ? object->at("shot").if_string() : nullptr;
    if (js) {
      call.js = std::string(*js);
    } else if (shot && !shot->empty()) {
      call.shot = std::string(*shot);
    } else {
      answer_error(call.id, "a call is one JSON object with \"id\" and \"js\" or \"shot\"");
      continue;
    }
    post(std::move(call));
  }
  Call end;
  end.end = true;
  post(std::move(end));
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED || page_ready) return;
  page_ready = true;
  write_line("{\"ready\":true}");
  std::thread(read_calls).detach();
}

}  // namespace

int main() {
  auto state = std::make_shared<mirthwick::HostState>();
  mirthwick::AppBuilder builder = mirthwick::assemble_app(state);
  builder.on_window_created([](GtkWindow* window, WebKitWebView* view) {
    main_window = window;
    main_view = view;
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  });
  mirthwick::AppContext context = mirthwick::build_context_on_startup_thread(mirthwick::embedded_files());
  mirthwick::run_shell(builder, std::move(context));
  mirthwick::end_after_last_window(*state);
}
