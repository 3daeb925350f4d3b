// The control surface in process, on a virtual-time main loop.
#include <gtest/gtest.h>

#include <fstream>

#include "desktop/session/ClientJSON.h"
#include "desktop/session/Session.h"
#include "desktop/session/SessionControl.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/session/WireFrame.h"
#include "support/TemporaryFolder.h"

namespace drovane::desktop {
namespace {

using drovane::testing::TemporaryFolder;
using nlohmann::json;

// Each test talks to a whole session by calling its control object directly. Time stands still
// unless a test advances the runtime, so delayed work such as telling observers happens only at
// those calls.
class SessionControlTest : public ::testing::Test {
 protected:
  SessionControlTest() {
    SessionOptions options;
    options.home = home.path();
    options.finderResources = drovane::testing::fixturePath("FinderResources");
    options.language = "fr";
    options.samples = false;
    std::string error;
    session = Session::start(runtime, options, error);
    EXPECT_TRUE(session) << error;
  }
  ~SessionControlTest() override {
    // The socket's folder has to be removed in the destructor's body, while the session still
    // exists to name it. The members go afterwards in reverse order: the session, then the runtime
    // it runs on, then its home.
    std::filesystem::remove_all(session->socketPath().parent_path());
  }

  // Sends a request that has to succeed and returns the reply for further checks. A reply without
  // an "ok" field counts as a failure, and the message shows both sides of the exchange.
  json ok(const json& request) {
    json reply = session->control().handle(request);
    EXPECT_TRUE(reply.value("ok", false)) << request.dump() << " -> " << reply.dump();
    return reply;
  }

  TemporaryFolder home;
  VirtualRuntime runtime;
  std::unique_ptr<Session> session;
};

TEST_F(SessionControlTest, TheStateNamesFinderInTheSessionsLanguageAndFollowsRelaunches) {
  json state = session->control().state();
  EXPECT_EQ(state["language"], "fr");
  EXPECT_EQ(state["finder"]["undo"]["title"], "Annuler");
  EXPECT_EQ(state["finder"]["showProgress"]["title"], "Afficher la fenêtre de progression");
  const ProcessID first = state["finder"]["pid"];

  // With samples off, Finder is the only application listed, so quitting it empties the list and
  // launching it gives exactly one entry with a new pid.
  EXPECT_TRUE(ok({{"op", "finder.quit"}})["pid"].is_null());
  EXPECT_TRUE(session->control().state()["applications"].empty());
  const ProcessID second = ok({{"op", "finder.launch"}})["pid"];
  EXPECT_NE(second, first);
  state = session->control().state();
  ASSERT_EQ(state["applications"].size(), 1u);
  EXPECT_EQ(state["applications"][0]["pid"], second);
}

TEST_F(SessionControlTest, ObserversHearOfChangesOncePerBatch) {
  std::vector<std::uint64_t> revisions;
  session->control().observe([&](std::uint64_t revision) { revisions.push_back(revision); });
  ok({{"op", "fault"}, {"slow", 0.5}});
  ok({{"op", "fault"}, {"pressFails", true}});
  // Both changes were made at time 0. Nothing is reported by 0.04 and one report has come by 0.06,
  // so the batch closes between the two; the further second shows that no other report follows.
  runtime.advanceBy(0.04);
  EXPECT_TRUE(revisions.empty());
  runtime.advanceBy(0.02);
  ASSERT_EQ(revisions.size(), 1u);
  runtime.advanceBy(1);
  EXPECT_EQ(revisions.size(), 1u);
  // Each fault request named a single key, and both values are in force: a request changes the
  // faults it names and leaves the others alone.
  EXPECT_EQ(session->control().state()["finder"]["faults"],
            (json{{"hung", false}, {"slow", 0.5}, {"pressFails", true}}));
}

TEST_F(SessionControlTest, RefusalsSayWhyAndUnknownOpsAreMarked) {
  // The first copy names a source that does not exist, while the second gives a string where a
  // list belongs. The others pair a known op with a target or value that cannot be used, and the
  // last is no object at all.
  const std::vector<json> refused = {
      {{"op", "copy"}, {"sources", {"nothing"}}, {"destination", "."}},
      {{"op", "copy"}, {"sources", "a"}, {"destination", "."}},
      {{"op", "stop"}, {"operation", 99}},
      {{"op", "dialog"}, {"answer", "keepBoth"}},
      {{"op", "fault"}, {"slow", -1}},
      {{"op", "prompt.answer"},
       {"kind", "accessibility"},
       {"bundleIdentifier", "com.x"},
       {"grant", true}},
      {{"op", "notification.respond"}, {"id", "none"}, {"action", "default"}},
      {{"op", "statusItem.click"}},
      {{"op", "loginItem.set"}, {"file", "../x.desktop"}, {"enabled", false}},
      {{"op", "copyRate"}, {"bytesPerSecond", 0}},
      {"not an object"},
  };
  for (const json& request : refused) {
    json reply = session->control().handle(request);
    // The default is true here, the reverse of ok(), so a reply that lacks the field fails the
    // test instead of passing as a refusal.
    EXPECT_FALSE(reply.value("ok", true)) << request.dump();
    EXPECT_FALSE(reply.value("error", "").empty()) << request.dump();
    EXPECT_FALSE(reply.value("unknown", false)) << request.dump();
  }
  // Only an op the control does not know is marked "unknown", which lets a caller tell it from a
  // known op that was refused, as in the loop above.
  EXPECT_TRUE(session->control().handle({{"op", "launch-missiles"}}).value("unknown", false));
}

// Arrays nested `depth` deep.
json nested(int depth) {
  // The empty array is already one level, so the loop wraps it depth - 1 times: nested(3) gives
  // [[[]]]. json::array is spelled out because a lone value in braces may be taken as a copy
  // rather than as an array of one.
  json value = json::array();
  for (int level = 1; level < depth; ++level) value = json::array({std::move(value)});
  return value;
}

TEST_F(SessionControlTest, StoredClientValuesStayBoundedAndTheStateFitsInAFrame) {
  ok({{"op", "notifications.set"}, {"bundleIdentifier", "com.x"}, {"status", "authorized"}});
  const ApplicationCaller app{7, 4242, "com.x"};
  // handleApplication may return no reply at once. That becomes a null json here, on which value()
  // throws, so a missing reply fails the test.
  const auto ask = [&](json request) {
    return session->control().handleApplication(app, request, [](json) {}).value_or(json());
  };
  // Many long notifications: the oldest make way.
  const std::string body(kMaxNotificationBodyBytes, '\x01');  // escapes to six bytes each
  // The body limit counts encoded bytes. A sixth of the limit in characters that take six bytes
  // each just fits, whereas `body`, with as many characters as the limit has bytes, is refused
  // further down.
  for (int index = 0; index < 200; ++index) {
    ask({{"op", "notifications.post"},
         {"id", std::to_string(index)},
         {"title", "t"},
         {"body", std::string(kMaxNotificationBodyBytes / 6, '\x01')}});
  }
  const json delivered = session->control().state()["notifications"]["delivered"];
  ASSERT_EQ(delivered.size(), kMaxDeliveredNotifications);
  // Ids run from 0 to 199, so 199 at the back shows that the newest is kept and listed last.
  EXPECT_EQ(delivered.back()["id"], "199");

  struct Refusal {
    const char* name;
    json request;
  };
  // This accepted screen takes up half the limit and stays stored, since the refused requests
  // below must not replace it. The two copies of "/a" would bring it to three halves of the limit.
  const std::string big(kMaxScreenBytes / 2, 'x');
  ASSERT_TRUE(ask({{"op", "screen.snapshot"}, {"screen", {{"a", big}}}}).value("ok", false));
  // In the deep snapshot the object around the arrays adds the level that goes past the limit. In
  // the nested changes the eight zeros lead to the ninth array of "/d"; appending a copy of
  // kMaxJSONDepth - 2 levels there reaches 9 + kMaxJSONDepth - 2, or kMaxJSONDepth + 7. The limits
  // must therefore be checked on the result of the changes, not just on the request.
  const std::vector<Refusal> refusals = {
      {"long body", {{"op", "notifications.post"}, {"id", "x"}, {"body", body}}},
      {"long id", {{"op", "notifications.post"}, {"id", std::string(kMaxNameBytes + 1, 'i')}}},
      {"screen too large", {{"op", "screen.snapshot"}, {"screen", {{"a", big + big + big}}}}},
      {"screen too deep", {{"op", "screen.snapshot"}, {"screen", {{"a", nested(kMaxJSONDepth)}}}}},
      // A copy into itself nests the screen deeper than anything sent.
      {"changes nest too deep",
       {{"op", "screen.changes"},
        {"changes",
         {{{"op", "add"}, {"path", "/d"}, {"value", nested(kMaxJSONDepth - 2)}},
          {{"op", "copy"}, {"from", "/d"}, {"path", "/d/0/0/0/0/0/0/0/0/-"}}}}}},
      {"changes grow too large",
       {{"op", "screen.changes"},
        {"changes",
         {{{"op", "copy"}, {"from", "/a"}, {"path", "/b"}},
          {{"op", "copy"}, {"from", "/a"}, {"path", "/c"}}}}}},
  };
  for (const Refusal& each : refusals) {
    const json reply = ask(each.request);
    EXPECT_FALSE(reply.value("ok", true)) << each.name;
    EXPECT_FALSE(reply.value("error", "").empty()) << each.name;
  }
  EXPECT_EQ(session->control().state()["notifications"]["delivered"].size(),
            kMaxDeliveredNotifications);
  // Other applications together get what is left of the screens' room.
  const ApplicationCaller other{8, 4343, "com.y"};
  // Tells whether a caller's screen with a string of this size is accepted; an accepted one stays
  // stored and uses up shared room.
  const auto fits = [&](const ApplicationCaller& caller, std::size_t size) {
    return session->control()
        .handleApplication(caller,
                           {{"op", "screen.snapshot"}, {"screen", {{"a", std::string(size, 'y')}}}},
                           [](json) {})
        ->value("ok", false);
  };
  // The 100 bytes leave room for the JSON around the string, so each screen is within the limit
  // for one application. With com.x holding half a limit, com.y brings the total to about one and
  // a half; com.z would make it two and a half and is refused.
  EXPECT_TRUE(fits(other, kMaxScreenBytes - 100));
  EXPECT_FALSE(fits({9, 4444, "com.z"}, kMaxScreenBytes - 100));
  // The state has to fit in one frame even now, with the notification list full and the screens
  // near their shared limit.
  EXPECT_LT(encodeJSON(session->control().state()).size(), kMaxFrameBody - kFrameHeaderBytes);

  // The control surface is bounded the same way.
  const json deepInput = session->control().handle(
      {{"op", "input"}, {"input", {{"choose", nested(kMaxJSONDepth + 1)}}}});
  EXPECT_FALSE(deepInput.value("ok", true));
}

TEST_F(SessionControlTest, TheLanguageSwitchesToASampleLocalizationAndRefusesOthers) {
  const json languages = session->control().state()["languages"];
  EXPECT_EQ(languages, (json{"ar", "de", "en", "es", "fr", "ja"}));

  // Unknown codes, paths and wrong types change nothing.
  const std::vector<json> refused = {
      {{"op", "language"}, {"language", "xx"}},
      {{"op", "language"}, {"language", "../FinderResources/de"}},
      {{"op", "language"}, {"language", ""}},
      {{"op", "language"}, {"language", 5}},
      {{"op", "language"}},
  };
  // Taken before the refused requests: a refusal must not move the revision, or observers would be
  // told of a change that did not happen.
  const std::uint64_t before = session->control().revision();
  for (const json& request : refused) {
    json reply = session->control().handle(request);
    EXPECT_FALSE(reply.value("ok", true)) << request.dump();
    EXPECT_FALSE(reply.value("error", "").empty()) << request.dump();
  }
  // The message repeats the code asked for and lists the ones that would work.
  EXPECT_NE(session->control()
                .handle({{"op", "language"}, {"language", "xx"}})
                .value("error", "")
                .find("unknown language: xx (available: ar, de, en, es, fr, ja)"),
            std::string::npos);
  EXPECT_EQ(session->control().revision(), before);
  EXPECT_EQ(session->control().state()["language"], "fr");

  // Finder is not relaunched here, yet its titles must follow the switch too, not just the
  // session's own language field.
  EXPECT_EQ(ok({{"op", "language"}, {"language", "de"}})["language"], "de");
  const json state = session->control().state();
  EXPECT_EQ(state["language"], "de");
  EXPECT_EQ(state["finder"]["language"], "de");
  EXPECT_EQ(state["finder"]["undo"]["title"], "Widerrufen");
  EXPECT_EQ(state["finder"]["showProgress"]["title"], "Fortschrittsfenster einblenden");
  EXPECT_GT(session->control().revision(), before);
}

TEST_F(SessionControlTest, ASessionDoesNotStartInALanguageItLacks) {
  SessionOptions options;
  options.home = home.path();
  options.finderResources = drovane::testing::fixturePath("FinderResources");
  options.samples = false;
  // Joined onto the resources folder, the relative path leads back into that same folder, so
  // asking only whether a path exists would not be enough to refuse it.
  for (const char* code : {"xx", "../FinderResources/de", ""}) {
    options.language = code;
    std::string error;
    EXPECT_FALSE(Session::start(runtime, options, error)) << code;
    // rfind with position 0 matches only at the very start, so this checks the message's prefix.
    EXPECT_EQ(error.rfind("unknown language: ", 0), 0u) << error;
  }
}

TEST_F(SessionControlTest, LoginItemsOfTheHomeAreListedAndCanBeSwitchedOff) {
  // The session is already running when these files are written, so the list has to come from the
  // folder's present contents. The text file shows that not every file there counts as a login
  // item.
  home.writeFile(".config/autostart/drovane.desktop",
                 "[Desktop Entry]\nType=Application\nName=Drovane\nExec=/opt/drovane --login\n"
                 "X-GNOME-Autostart-enabled=true\n");
  home.writeFile(".config/autostart/notes.txt", "not an entry");
  json items = session->control().state()["loginItems"];
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], (json{{"file", "drovane.desktop"},
                            {"name", "Drovane"},
                            {"exec", "/opt/drovane --login"},
                            {"enabled", true}}));

  ok({{"op", "loginItem.set"}, {"file", "drovane.desktop"}, {"enabled", false}});
  EXPECT_FALSE(session->control().state()["loginItems"][0]["enabled"]);
  std::ifstream written(home.path() / ".config/autostart/drovane.desktop");
  const std::string text((std::istreambuf_iterator<char>(written)),
                         std::istreambuf_iterator<char>());
  // Switching off edits the entry in place: both keys are set, the command line survives, and the
  // old enabled line is replaced rather than contradicted by a second one.
  EXPECT_NE(text.find("Hidden=true\n"), std::string::npos);
  EXPECT_NE(text.find("X-GNOME-Autostart-enabled=false\n"), std::string::npos);
  EXPECT_NE(text.find("Exec=/opt/drovane --login\n"), std::string::npos);
  EXPECT_EQ(text.find("X-GNOME-Autostart-enabled=true"), std::string::npos);
}

// Finder's windows as a person handles them: opened where they cover least,
// dragged, brought forward by a click (Finder with them, also after a
// relaunch), and a copy into a folder with a window brings that window
// forward instead of opening another.
TEST_F(SessionControlTest, FinderWindowsAreDraggedRaisedAndReusedAndNewOnesCoverLeast) {
  for (const char* folder : {"Movies", "Backups", "Documents"})
    home.writeFile(std::string(folder) + "/a.txt", "a");
  const std::string movies = ok({{"op", "browser.open"}, {"folder", "Movies"}})["window"];
  const std::string backups = ok({{"op", "browser.open"}, {"folder", "Backups"}})["window"];
  auto windows = [&] { return session->control().state()["finder"]["windows"]; };
  auto frameOf = [&](const std::string& id) {
    for (const json& window : windows()) {
      if (window["id"] == id) return window["frame"];
    }
    return json();
  };
  const json first = frameOf(movies);
  const json second = frameOf(backups);
  ASSERT_EQ(first.size(), 4u);
  // A frame is x, y, width and height. If the first window has x 100 and width 400, the second is
  // clear of it from x 500 on; otherwise its y range must end at or before the first one's y.
  const bool apart = second[0].get<double>() >= first[0].get<double>() + first[2].get<double>() ||
                     second[1].get<double>() + second[3].get<double>() <= first[1].get<double>();
  EXPECT_TRUE(apart) << first << " " << second;

  ok({{"op", "window.move"}, {"window", movies}, {"x", 300}, {"y", 200}});
  // Moving changes the position only; the width and height stay as they were.
  EXPECT_EQ(frameOf(movies), (json{300, 200, first[2], first[3]}));
  EXPECT_FALSE(session->control().handle(
      {{"op", "window.move"}, {"window", "f1.w99"}, {"x", 0}, {"y", 0}})["ok"]);

  // Copying into Movies brings its window forward; no second one opens.
  ok({{"op", "browser.open"}, {"folder", "Documents"}});
  ok({{"op", "copy"}, {"sources", {"Backups/a.txt"}}, {"destination", "Movies"}});
  json shown = windows();
  // Only browser windows are counted, so a window of another kind that the copy brings up does not
  // upset the total.
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const json& w) { return w["kind"] == "browser"; }),
            3);
  // The windows are listed front to back, so the first browser found is the foremost one. Movies
  // was opened first and lay behind the other two until the copy.
  const auto firstBrowser = std::find_if(shown.begin(), shown.end(),
                                         [](const json& w) { return w["kind"] == "browser"; });
  EXPECT_EQ((*firstBrowser)["id"], movies);

  // Another application came forward while Finder relaunched: a click on
  // one of the new Finder's windows makes Finder frontmost again.
  Applications& applications = session->control().services().applications;
  // A made-up entry is enough, since only the session's own record of the frontmost application is
  // looked at.
  applications.add({"com.example.other", "Other", 4242, false});
  ok({{"op", "activate"}, {"pid", 4242}});
  ok({{"op", "finder.relaunch"}});
  json state = session->control().state();
  EXPECT_EQ(state["frontmost"], 4242);
  // The rearmost window is chosen so that bringing it forward has a visible effect on the order as
  // well as on the frontmost application.
  const std::string relaunched = state["finder"]["windows"].back()["id"];
  ok({{"op", "window.front"}, {"window", relaunched}});
  state = session->control().state();
  EXPECT_EQ(state["frontmost"], state["finder"]["pid"]);
  EXPECT_EQ(state["finder"]["windows"][0]["id"], relaunched);
  EXPECT_FALSE(session->control().handle({{"op", "window.front"}, {"window", movies}})["ok"])
      << "the old Finder's window ids are gone";
}

}  // namespace
}  // namespace drovane::desktop
