// The shell's plugins that need no display: app, path, event, resources.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <utility>
#include <vector>

#include "shell/app_plugin.hpp"
#include "shell/event_plugin.hpp"
#include "shell/path_plugin.hpp"
#include "shell/resources_plugin.hpp"

namespace mirthwick {
namespace {

namespace json = boost::json;

// Runs one command and returns its answer. The callback writes into this frame, so the helper
// suits only plugins that respond before handle returns. A command that gives no answer shows up
// as false with "unanswered".
std::pair<bool, std::string> call(Plugin& plugin, std::string_view command, json::value args = json::object(),
                                  std::string window = "main") {
  std::pair<bool, std::string> answer{false, "unanswered"};
  // The window's label travels in the invocation; the event test uses it to listen from two
  // windows through one plugin.
  Invocation invocation{std::string(command), std::move(args), std::nullopt, {}, std::move(window)};
  plugin.handle(command, invocation, CallContext{}, [&](bool ok, std::string p) { answer = {ok, std::move(p)}; });
  return answer;
}

// One command with the exact answer expected. A row that gives `{}` for `args` passes a JSON null
// and not an empty object, which suits commands that need no arguments.
struct Row {
  const char* command;
  json::value args;
  bool ok;
  std::string answer;
};

// Compares flag and text together. The command and its arguments are printed on a mismatch,
// because many rows share a command's name.
void check(Plugin& plugin, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(call(plugin, row.command, row.args), std::make_pair(row.ok, row.answer))
        << row.command << " " << json::serialize(row.args);
  }
}

TEST(AppPluginTest, Identity) {
  AppContext context = build_app_context({});
  StateRegistry states;
  PluginSetup setup{context, states};
  AppPlugin app;
  // Setup hands the plugin the context and must run before the first command. Successful answers
  // are JSON texts, so a name comes back in quotes, while failures are plain sentences.
  app.setup(setup);
  check(app, {
                 {"name", {}, true, "\"Mirthwick\""},
                 {"version", {}, true, "\"1.3.2\""},
                 {"shell_version", {}, true, "\"1.3.2\""},
                 {"identifier", {}, true, "\"com.ondrel.mirthwick\""},
                 {"bundle_type", {}, true, "null"},
                 {"supports_multiple_windows", {}, true, "true"},
                 {"register_listener", json::object{{"event", "back-button"}, {"handler", 1}}, true, "null"},
                 {"remove_listener", json::object{}, false, "remove_listener expects the event's name in `event`"},
             });
}

TEST(PathPluginTest, FoldersAndPathTexts) {
  // The second and third folders are equal, so numbers 14 and 15 answer the same text below. The
  // paths need not exist, as the answers are worked out from the text alone.
  AppDirs dirs{"/c/app", "/d/app", "/d/app", "/k/app", "/s/app/logs"};
  PathPlugin path(dirs);
  // Numbers 13 to 17 answer the five folders above in their order. In `join`, "/a", "b/../c" and
  // "d.png" become "/a/b/../c/d.png", and "b/.." cancels to leave "/a/c/d.png". `normalize` also
  // drops the closing slash and turns an empty path into ".". `extname` takes what follows the
  // last dot, so "b.tar.gz" gives "gz", and a name without a dot is a failure, not an empty text.
  check(path, {
                  {"resolve_directory", json::object{{"directory", 13}}, true, "\"/c/app\""},
                  {"resolve_directory", json::object{{"directory", 14}, {"path", "saves/a.json"}}, true,
                   "\"/d/app/saves/a.json\""},
                  {"resolve_directory", json::object{{"directory", 15}}, true, "\"/d/app\""},
                  {"resolve_directory", json::object{{"directory", 16}}, true, "\"/k/app\""},
                  {"resolve_directory", json::object{{"directory", 17}}, true, "\"/s/app/logs\""},
                  {"resolve_directory", json::object{{"directory", 11}}, false, "this system has no base folder number 11"},
                  {"resolve_directory", json::object{{"directory", 99}}, false, "this system has no base folder number 99"},
                  {"resolve_directory", json::object{}, false, "resolve_directory expects a base folder's number in `directory`"},
                  {"join", json::object{{"paths", json::array{"/a", "b/../c", "d.png"}}}, true, "\"/a/c/d.png\""},
                  {"join", json::object{{"paths", json::array{"a", 1}}}, false, "join expects a list of texts in `paths`"},
                  {"normalize", json::object{{"path", "/a/./b/../c/"}}, true, "\"/a/c\""},
                  {"normalize", json::object{{"path", ""}}, true, "\".\""},
                  {"is_absolute", json::object{{"path", "/x"}}, true, "true"},
                  {"is_absolute", json::object{{"path", "x/y"}}, true, "false"},
                  {"dirname", json::object{{"path", "/a/b.txt"}}, true, "\"/a\""},
                  {"dirname", json::object{{"path", "/a"}}, true, "\"/\""},
                  {"dirname", json::object{{"path", "/"}}, false, "the path / has no parent"},
                  {"basename", json::object{{"path", "/a/收款码.png"}}, true, "\"收款码.png\""},
                  {"basename", json::object{{"path", "/a/b.png"}, {"ext", ".png"}}, true, "\"b\""},
                  {"basename", json::object{{"path", "/"}}, false, "the path / names no file"},
                  {"extname", json::object{{"path", "/a/b.tar.gz"}}, true, "\"gz\""},
                  {"extname", json::object{{"path", "/a/README"}}, false, "the file README has no extension"},
                  {"resolve_external_bin", json::object{}, false, "no external programs are bundled with the application"},
              });
}

TEST(EventPluginTest, ListenEmitUnlistenAndTargets) {
  // The test keeps the hub so that it can catch what the plugin sends; the plugin shares the same
  // hub.
  auto hub = std::make_shared<EventHub>();
  std::vector<std::pair<std::string, std::string>> delivered;
  // Stands in for the windows: each delivery is kept as the receiving window's label and the
  // message text, in the order sent.
  hub->set_deliver([&](const std::string& window, const std::string& message) { delivered.emplace_back(window, message); });
  EventPlugin event(hub);

  // A successful listen answers the listener's id as a bare number, which is used below both
  // inside the expected message and for unlisten.
  auto any = call(event, "listen", json::object{{"event", "round-end"}, {"handler", 7}});
  ASSERT_TRUE(any.first) << any.second;
  auto other = call(event, "listen", json::object{{"event", "round-end"}, {"handler", 1}}, "other");
  // This listener lives in "other" but is aimed at "main", so the window that receives a message
  // and the target it listens for differ.
  auto targeted = call(event, "listen", json::object{{"event", "round-end"}, {"handler", 2}, {"target", "main"}}, "other");
  ASSERT_TRUE(other.first && targeted.first);

  // A plain emit ignores targets, so all three listeners are called, the targeted one included.
  EXPECT_EQ(call(event, "emit", json::object{{"event", "round-end"}, {"payload", {{"winner", "p1"}}}}),
            std::make_pair(true, std::string("null")));
  EXPECT_EQ(delivered.size(), 3u);
  // The listener registered first is called first. The text is compared whole, so the order of the
  // keys counts, and `id` and `handler` must be those of this listener.
  EXPECT_EQ(delivered[0], std::make_pair(std::string("main"),
                                         "{\"event\":\"round-end\",\"id\":" + any.second +
                                             ",\"handler\":7,\"payload\":{\"winner\":\"p1\"}}"));

  delivered.clear();
  call(event, "emit_to", json::object{{"target", "main"}, {"event", "round-end"}});
  // The main window's own listener and the other window's listener aimed at main.
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].first, "main");
  EXPECT_EQ(delivered[1].first, "other");
  // "other" has two listeners, with handlers 1 and 2. Looking at the window alone would not show
  // that the targeted one was called.
  EXPECT_NE(delivered[1].second.find("\"handler\":2"), std::string::npos);

  delivered.clear();
  // Removing one of three listeners leaves two for the next emit, so the count of 2 shows that
  // exactly this one is gone.
  EXPECT_TRUE(call(event, "unlisten", json::object{{"event", "round-end"}, {"eventId", std::stoi(any.second)}}).first);
  call(event, "emit", json::object{{"event", "round-end"}});
  EXPECT_EQ(delivered.size(), 2u);

  // The quote in the first name would break out of the message's JSON text, and it is refused. The
  // other rows use the valid name "x", so each gets past the name and fails at the next argument
  // it needs.
  check(event, {
                   {"emit", json::object{{"event", "a\"b"}}, false,
                    "emit expects the event's name in `event` (letters, digits and - / : _ only)"},
                   {"listen", json::object{{"event", "x"}}, false,
                    "listen expects a number in `handler` and a window's label or nothing in `target`"},
                   {"emit_to", json::object{{"event", "x"}}, false, "emit_to expects a window's label in `target`"},
                   {"unlisten", json::object{{"event", "x"}}, false, "unlisten expects the listener's id in `eventId`"},
               });
}

TEST(ResourcesPluginTest, CloseOnlyWhatIsOpen) {
  AppContext context = build_app_context({});
  StateRegistry states;
  PluginSetup setup{context, states};
  ResourcesPlugin resources;
  resources.setup(setup);
  // The resource is added through the same `states` that setup received, which is how the plugin
  // comes to know its id.
  std::uint32_t rid = shared_resources(states)->add(std::make_shared<Resource>());
  EXPECT_EQ(call(resources, "close", json::object{{"rid", rid}}), std::make_pair(true, std::string("null")));
  // The first close removed the entry, so the same id is now unknown and gives a failure instead
  // of a silent success.
  EXPECT_EQ(call(resources, "close", json::object{{"rid", rid}}),
            std::make_pair(false, std::string("close expects `rid`, the id of an open resource")));
}

}  // namespace
}  // namespace mirthwick
