#include "shell/app_builder.hpp"

#include <filesystem>
#include <vector>

#include "assets/embedded_files.hpp"
#include "runtime/async_runtime.hpp"
#include "shell/app_dirs.hpp"
#include "shell/app_plugin.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/event_plugin.hpp"
#include "shell/main_window.hpp"
#include "shell/path_plugin.hpp"
#include "shell/resources_plugin.hpp"
#include "shell/shell_events.hpp"
#include "shell/window_plugin.hpp"

namespace mirthwick {

namespace {

// Everything the running application holds; made once and never released,
// since the process ends with the event loop.
struct RunningApp {
  AppContext context;
  AssetResolver resolver;
  AsyncRuntime runtime;
  std::shared_ptr<PluginRegistry> plugins;
  std::shared_ptr<StateRegistry> states;
  CommandRouter router;
  std::vector<std::unique_ptr<MainWindow>> windows;
  int open_windows = 0;

  RunningApp(AppContext ctx, std::shared_ptr<PluginRegistry> p, std::shared_ptr<StateRegistry> s, CommandHandler h)
      : context(std::move(ctx)),
        resolver(context.assets),
        plugins(std::move(p)),
        states(std::move(s)),
        router(context.permissions, *plugins, std::move(h)) {}

  CallContext call_context() {
    return CallContext{runtime.executor(), &resolver, runtime.threads()};
  }
};

WebKitWebContext* make_web_context(const AppDirs& dirs) {
  // A persistent data manager (incognito off) keeps the page's local
  // storage across runs.
  std::string data = dirs.webview_data().string();
  std::string cache = dirs.webview_cache().string();
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(),
                                      nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  return context;
}

// The shell's own plugins, beside the ones the program registers (which
// win where a name is taken).
void add_core_plugins(PluginRegistry& plugins) {
  std::shared_ptr<Plugin> core[] = {std::make_shared<AppPlugin>(),     std::make_shared<PathPlugin>(),
                                    std::make_shared<EventPlugin>(),   std::make_shared<WindowPlugin>(),
                                    std::make_shared<WebviewPlugin>(), std::make_shared<ResourcesPlugin>()};
  for (auto& plugin : core) {
    if (!plugins.find(plugin->name())) plugins.add(std::move(plugin));
  }
}

void on_window_destroyed(GtkWidget*, gpointer data) {
  auto* app = static_cast<RunningApp*>(data);
  if (--app->open_windows == 0) gtk_main_quit();
}

}  // namespace

AppBuilder::AppBuilder() : plugins_(std::make_shared<PluginRegistry>()), states_(std::make_shared<StateRegistry>()) {}

AppBuilder& AppBuilder::plugin(std::shared_ptr<Plugin> plugin) {
  plugins_->add(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::on_window_created(WindowHook hook) {
  window_hook_ = std::move(hook);
  return *this;
}

void AppBuilder::run(AppContext context) {
  if (!gtk_init_check(nullptr, nullptr)) {
    throw ShellError("no display to open the window on (set DISPLAY or WAYLAND_DISPLAY)");
  }
  add_core_plugins(*plugins_);
  auto* app = new RunningApp(std::move(context), plugins_, states_, handler_);
  auto windows = shared_windows(*app->states);
  auto events = shared_event_hub(*app->states);
  events->set_deliver(page_delivery(windows));

  PluginSetup setup{app->context, *app->states};
  try {
    for (Plugin* p : app->plugins->all()) p->setup(setup);
  } catch (const std::exception& e) {
    throw ShellError(std::string("a plugin could not be set up: ") + e.what());
  }

  WebKitWebContext* web_context = make_web_context(app_dirs_for(app->context.identifier));
  register_asset_scheme(web_context, &app->resolver);
  WebKitWebContext* incognito_context = nullptr;  // made for the first incognito window

  for (const auto& config : app->context.windows) {
    if (!config.on("create", true)) continue;
    std::string label = config.label;
    auto dispatch = [app, label](Invocation call, Responder respond) {
      call.window = label;
      app->router.route(call, label, app->call_context(), std::move(respond));
    };
    if (config.on("incognito") && !incognito_context) {
      incognito_context = webkit_web_context_new_ephemeral();
      register_asset_scheme(incognito_context, &app->resolver);
    }
    auto window = std::make_unique<MainWindow>(config, config.on("incognito") ? incognito_context : web_context,
                                               std::move(dispatch));
    g_signal_connect(window->window(), "destroy", G_CALLBACK(on_window_destroyed), app);
    ShellWindow shown{label, window->window(), window->view(), &config};
    windows->add(shown);
    struct Forget {
      std::shared_ptr<ShellWindows> windows;
      std::string label;
    };
    g_signal_connect_data(
        window->window(), "destroy",
        G_CALLBACK(+[](GtkWidget*, gpointer data) {
          auto* f = static_cast<Forget*>(data);
          f->windows->remove(f->label);
        }),
        new Forget{windows, label}, [](gpointer data, GClosure*) { delete static_cast<Forget*>(data); },
        GConnectFlags(0));
    connect_shell_events(shown, events);
    ++app->open_windows;
    if (window_hook_) window_hook_(window->window(), window->view());
    window->show();
    app->windows.push_back(std::move(window));
  }
  if (app->open_windows == 0) return;
  gtk_main();
}

}  // namespace mirthwick
