// Routing of the page's calls: plugin commands through the permission table,
// everything else to the command handler.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/command_router.hpp"
#include "shell/fs_plugin.hpp"
#include "shell/state_registry.hpp"

namespace mirthwick {
namespace {

// What one call's responder received. `count` is kept apart from `ok` and `payload` because a
// missing answer and a second answer would otherwise go unseen.
struct Answer {
  bool ok = false;
  std::string payload;
  int count = 0;
};

// The responder writes through a reference, so the Answer must outlive every copy of it. A
// repeated answer overwrites the text and still raises `count`.
Responder into(Answer& a) {
  return [&a](bool ok, std::string payload) {
    a.ok = ok;
    a.payload = std::move(payload);
    ++a.count;
  };
}

// Stands in for the GTK save dialog, which needs a display.
class RecordingPlugin : public Plugin {
 public:
  explicit RecordingPlugin(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  // Answers before returning, with the plugin's name and the command inside JSON quotes: "dialog"
  // and "save" give "dialog:save", quotes included.
  void handle(std::string_view command, const Invocation&, const CallContext&, Responder respond) override {
    seen.emplace_back(command);
    respond(true, "\"" + name_ + ":" + std::string(command) + "\"");
  }
  std::vector<std::string> seen;

 private:
  std::string name_;
};

struct Row {
  const char* name;
  const char* window;
  bool ok;
  std::string payload;
};

class Routing : public ::testing::Test {
 protected:
  // The fs plugin gets no scope. That is enough here because its rows end earlier, either at the
  // permission table or at the missing `path` argument.
  void SetUp() override {
    dialog = std::make_shared<RecordingPlugin>("dialog");
    plugins.add(dialog);
    plugins.add(std::make_shared<FsPlugin>(nullptr));
  }
  AppContext context = build_app_context({});
  PluginRegistry plugins;
  std::shared_ptr<RecordingPlugin> dialog;
  std::vector<std::string> handled;
  // Records the name before deciding, so `handled` also lists the names it declines. Declining
  // must not call the responder: the router then sends the "not found" answer, and two answers
  // would break the count of one.
  CommandHandler handler = [this](std::string_view name, const boost::json::value&, const CallContext&,
                                  Responder respond) {
    handled.emplace_back(name);
    if (name != "known_command") return Dispatch::not_handled;
    respond(true, "null");
    return Dispatch::handled;
  };
};

TEST_F(Routing, Table) {
  // The failure texts tell the stages apart. "plugin:window|title" passes the permission table but
  // finds no window plugin, while "plugin:window|close" is refused by the table. "SAVE" and the
  // window "other" show that the command's case and the calling window both count. "plugin" has no
  // colon and is treated as an ordinary name.
  const Row rows[] = {
      {"plugin:dialog|save", "main", true, "\"dialog:save\""},
      {"plugin:fs|write_text_file", "main", false, "Command plugin:fs|write_text_file not allowed by ACL"},
      {"plugin:fs|remove", "main", false, "Command plugin:fs|remove not allowed by ACL"},
      {"plugin:window|set_size", "main", false, "Command plugin:window|set_size not allowed by ACL"},
      {"plugin:window|close", "main", false, "Command plugin:window|close not allowed by ACL"},
      {"plugin:shell|execute", "main", false, "Command plugin:shell|execute not allowed by ACL"},
      {"plugin:dialog", "main", false, "Command plugin:dialog not allowed by ACL"},
      {"plugin:dialog|SAVE", "main", false, "Command plugin:dialog|SAVE not allowed by ACL"},
      {"plugin:dialog|save", "other", false, "Command plugin:dialog|save not allowed by ACL"},
      {"plugin:window|title", "main", false,
       "Command plugin:window|title is not supported by the Mirthwick desktop shell"},
      {"plugin:fs|read_file", "main", false, "read_file expects the path as a text in `path`"},
      {"plugin:dialog|open", "main", true, "\"dialog:open\""},
      {"known_command", "main", true, "null"},
      {"x", "main", false, "Command x not found"},
      {"get_local_ws_url2", "main", false, "Command get_local_ws_url2 not found"},
      {"plugin", "main", false, "Command plugin not found"},
  };
  // One router serves the whole table, so `handled` and `seen` add up over the rows and are
  // compared after the loop, in row order.
  CommandRouter router(context.permissions, plugins, handler);
  for (const Row& row : rows) {
    Answer a;
    Invocation call{row.name, boost::json::object(), std::nullopt, {}};
    router.route(call, row.window, CallContext{}, into(a));
    EXPECT_EQ(a.count, 1) << row.name;
    EXPECT_EQ(a.ok, row.ok) << row.name;
    EXPECT_EQ(a.payload, row.payload) << row.name;
  }
  // Plugin names never reach the handler; every other name does.
  EXPECT_EQ(handled, (std::vector<std::string>{"known_command", "x", "get_local_ws_url2", "plugin"}));
  // The refused calls "plugin:dialog", "SAVE" and the save from "other" must leave no trace in the
  // plugin, not merely answer a failure.
  EXPECT_EQ(dialog->seen, (std::vector<std::string>{"save", "open"}));
}

TEST_F(Routing, WithoutHandlerEveryNameIsNotFound) {
  // With nullptr for a handler the router has nothing to ask and must give the "not found" answer
  // itself.
  CommandRouter router(context.permissions, plugins, nullptr);
  Answer a;
  router.route(Invocation{"stop_host_room", {}, std::nullopt, {}}, "main", CallContext{}, into(a));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.payload, "Command stop_host_room not found");
}

// A plugin or handler that throws on the window's thread answers a failure
// in place of ending the program.
class ThrowingPlugin : public Plugin {
 public:
  std::string name() const override { return "dialog"; }
  void handle(std::string_view command, const Invocation&, const CallContext&, Responder) override {
    // Two kinds of exception, since their texts differ: bad_alloc is reported as "not enough
    // memory", the runtime_error with its own message, "broken".
    if (command == "save") throw std::bad_alloc();
    throw std::runtime_error("broken");
  }
};

TEST_F(Routing, AThrowingHandlerAnswersAFailure) {
  PluginRegistry throwing;
  throwing.add(std::make_shared<ThrowingPlugin>());
  // The return type is spelled out because a body that only throws would be deduced as void, which
  // does not fit a handler returning Dispatch.
  CommandHandler handler = [](std::string_view, const boost::json::value&, const CallContext&,
                              Responder) -> Dispatch { throw std::bad_alloc(); };
  CommandRouter router(context.permissions, throwing, handler);
  const Row rows[] = {
      {"plugin:dialog|save", "main", false, "Command plugin:dialog|save failed: not enough memory"},
      {"plugin:dialog|open", "main", false, "Command plugin:dialog|open failed: broken"},
      {"start_host_room", "main", false, "Command start_host_room failed: not enough memory"},
  };
  for (const Row& row : rows) {
    Answer a;
    router.route(Invocation{row.name, boost::json::object(), std::nullopt, {}}, row.window, CallContext{}, into(a));
    // None of the throwers responded before it threw, so the one answer counted here comes from
    // the router.
    EXPECT_EQ(a.count, 1) << row.name;
    EXPECT_EQ(a.ok, row.ok) << row.name;
    EXPECT_EQ(a.payload, row.payload) << row.name;
  }
}

TEST(PluginRegistry, OnePerNameLaterReplaces) {
  PluginRegistry registry;
  auto first = std::make_shared<RecordingPlugin>("dialog");
  auto second = std::make_shared<RecordingPlugin>("dialog");
  registry.add(first);
  // A different name between the two "dialog" plugins shows that replacing goes by name and not by
  // position: three adds leave two entries.
  registry.add(std::make_shared<RecordingPlugin>("fs"));
  registry.add(second);
  EXPECT_EQ(registry.size(), 2u);
  EXPECT_EQ(registry.find("dialog"), second.get());
  EXPECT_EQ(registry.find("window"), nullptr);
}

TEST(StateRegistry, OneValuePerType) {
  StateRegistry states;
  auto a = std::make_shared<int>(1);
  EXPECT_TRUE(states.manage(a));
  // A second int is refused and the first stays, so get<int>() returns the very pointer `a`. A
  // double is looked up as a type of its own and not converted from the int.
  EXPECT_FALSE(states.manage(std::make_shared<int>(2)));
  EXPECT_EQ(states.get<int>(), a);
  EXPECT_EQ(states.get<double>(), nullptr);
}

}  // namespace
}  // namespace mirthwick
