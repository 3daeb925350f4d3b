/*
 * Checks the translation between the state a session publishes and the page a browser shows of it.
 * pageStateOf carries state outwards, with one sample state and a made-up home as input;
 * translatePageInput takes a page action back and yields a session request, a change to
 * PageLocalState, or a refusal. The ids that the outward direction builds are the ones the way
 * back takes apart, so a change to an id's form has to be made on both sides. The last test leaves
 * the made-up home and reads a real temporary folder.
 */
#include <gtest/gtest.h>

#include "desktop/web/SessionPage.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using nlohmann::json;

// A session state in the form the session publishes (docs/desktop.md).
json sessionState() {
  // Tests copy this state and edit the copy by index, for example windows[1] for the browser
  // window f1.w2, so the order of the arrays matters as much as their contents. Several entries
  // exist as opposites of a neighbour: operation 3 has rowShown false beside two shown rows, N2
  // has banner false beside N1, and w3 is tappable as a whole while w4 is not.
  return json::parse(R"({
    "revision": 17, "home": "/tmp/home", "language": "de", "languages": ["de", "en", "ja"],
    "copyRate": 40000000,
    "applications": [
      {"bundleIdentifier": "com.apple.finder", "name": "Finder", "pid": 5000001, "simulated": true},
      {"bundleIdentifier": "com.example.drovane", "name": "Drovane", "pid": 4242, "simulated": false}],
    "frontmost": 5000001,
    "finder": {
      "running": true, "pid": 5000001, "language": "de",
      "windows": [
        {"id": "f1.progress", "kind": "progress", "title": "Kopieren", "open": true},
        {"id": "f1.w2", "kind": "browser", "title": "Backups", "folder": "Backups",
         "items": ["Holiday.mov", "Old"], "selected": []},
        {"id": "f1.w3", "kind": "browser", "title": "Movies", "folder": "Movies",
         "items": ["Clip.mov"], "selected": []}],
      "operations": [
        {"number": 1, "row": "f1.op1", "stage": "copying", "rowShown": true,
         "primary": "„Holiday.mov“ wird nach „Backups“ kopiert",
         "secondary": "12 MB von 320 MB – Noch etwa 8 Sekunden", "percent": 3.75},
        {"number": 2, "row": "f1.op2", "stage": "stopping", "rowShown": true,
         "primary": "Stopping", "secondary": null, "percent": null},
        {"number": 3, "row": "f1.op3", "stage": "copying", "rowShown": false,
         "primary": "too quick to show", "percent": 50}],
      "dialog": {"id": "sheet1", "message": "Ein Objekt existiert bereits.",
                 "buttons": [{"id": "f1.conflict1.keepBoth", "title": "Beide behalten"},
                             {"id": "f1.conflict1.stop", "title": "Stopp"},
                             {"id": "f1.conflict1.replace", "title": "Ersetzen"}]},
      "undo": {"title": "Widerrufen", "enabled": false}, "redo": "Wiederholen",
      "showProgress": {"title": "Fortschrittsfenster einblenden", "enabled": true},
      "faults": {"hung": false, "slow": 0.5, "pressFails": true}},
    "trust": {"trusted": ["com.example.drovane"], "prompts": []},
    "notifications": {"authorization": {"com.example.drovane": "denied"},
                      "prompts": ["com.example.drovane"],
                      "delivered": [{"id": "N1", "bundleIdentifier": "com.example.drovane",
                                     "title": "Transfer complete", "body": "Holiday.mov", "banner": true},
                                    {"id": "N2", "bundleIdentifier": "com.example.drovane",
                                     "title": "Older", "body": "", "banner": false}]},
    "loginItems": [{"file": "drovane.desktop", "name": "Drovane", "exec": "drovane", "enabled": false}],
    "screens": [{"pid": 4242, "bundleIdentifier": "com.example.drovane", "screen": {
      "active": false,
      "statusItems": [{"visible": true, "title": " 4%", "imagePosition": "imageLeading", "toolTip": null,
                       "image": {"symbol": "tray.and.arrow.down.fill", "template": true},
                       "frame": [1300, 958, 60, 24]}],
      "windows": [
        {"id": "w2", "kind": "popover", "title": null, "frame": [1170, 640, 320, 318], "alpha": 1,
         "visible": true, "key": true, "level": 0,
         "content": {"type": "vstack", "children": [
           {"type": "button", "id": "w2:0/2/#F1/1", "symbol": "xmark.circle.fill", "toolTip": "Cancel this transfer"},
           {"type": "toggle", "id": "w2:0/3", "label": "Hide when idle", "on": false}]}},
        {"id": "w3", "kind": "panel", "title": null, "frame": [1180, 880, 300, 72], "alpha": 1,
         "visible": true, "key": false, "level": 25,
         "content": {"type": "hstack", "id": "w3:", "tappable": true, "children": [{"type": "text", "text": "Transfer complete"}]}},
        {"id": "w4", "kind": "window", "title": "Drovane Settings", "frame": [500, 200, 460, 648], "alpha": 1,
         "visible": true, "key": false, "level": 0, "content": {"type": "form", "children": []}}],
      "notifications": []}}],
    "systemSettings": {"url": null}})");
}

// Knows two items under Backups and no others. Paths are relative to the home, and an empty result
// means there is no such item.
HomeReader fakeHome() {
  HomeReader reader;
  reader.facts = [](const std::string& relative) -> std::optional<ItemFacts> {
    // A folder comes without a size, a file with its size in bytes. These facts supply the kind
    // and size on the page, since the session's item lists hold names alone.
    if (relative == "Backups/Old") return ItemFacts{true, std::nullopt};
    if (relative == "Backups/Holiday.mov") return ItemFacts{false, 320000000};
    return std::nullopt;
  };
  // The order counts: the page test expects Movies, the second folder here, as the second entry of
  // the first menu.
  reader.folders = [] { return std::vector<std::string>{"Backups", "Movies"}; };
  return reader;
}

// Follows one state through pageStateOf and checks, area by area, which published values are
// passed on, which are joined with others and which are left out.
TEST(SessionPage, ShowsTheSessionAsThePageDrawsIt) {
  PageLocalState local;
  // The session's own "selected" lists are empty, so what comes out as selected can come only from
  // this local state. Old is among the window's items and Gone is not.
  local.selections["f1.w2"] = {"f1.w2/Old", "f1.w2/Gone"};
  json page = pageStateOf(sessionState(), local, fakeHome());

  // Published as the pid 5000001; the page gets the name of the application with that pid.
  EXPECT_EQ(page["frontmost"], "Finder");
  // Two applications are published, but Finder is not among the page's apps; it has its own
  // "finder" part. This is an ASSERT because the lines below index the first entry.
  ASSERT_EQ(page["apps"].size(), 1u);
  EXPECT_EQ(page["apps"][0]["name"], "Drovane");
  EXPECT_EQ(page["apps"][0]["pid"], 4242);
  // The leading space belongs to the published title and must not be trimmed.
  EXPECT_EQ(page["apps"][0]["screen"]["statusItems"][0]["title"], " 4%");

  // Read through a const json, a missing key is not created as it would be through the non-const
  // page, so the keys used below have to exist. The references point into page, which therefore
  // must stay unchanged while they are in use.
  const json& windows = page["finder"]["windows"];
  ASSERT_EQ(windows.size(), 3u);
  const json& progress = windows[0];
  EXPECT_EQ(progress["kind"], "progress");
  EXPECT_EQ(progress["title"], "Kopieren");
  ASSERT_EQ(progress["rows"].size(), 2u) << "a row not shown yet stays out";
  // The page takes a fraction where the session gives a percentage: 3.75 / 100 = 0.0375.
  EXPECT_DOUBLE_EQ(progress["rows"][0]["fraction"].get<double>(), 0.0375);
  EXPECT_EQ(progress["rows"][0]["stop"], true);
  // A null percent stays null. Turning it into 0 would claim a known progress of nothing.
  EXPECT_TRUE(progress["rows"][1]["fraction"].is_null());
  EXPECT_EQ(progress["rows"][1]["stop"], false) << "a stopping row has no stop button";
  // The session publishes the dialog beside the windows; the page gets it as a sheet of the
  // progress window. The third button, Ersetzen, is the one that carries the default mark, and its
  // id is passed on as published.
  EXPECT_EQ(progress["sheet"]["buttons"][2],
            json({{"id", "f1.conflict1.replace"}, {"title", "Ersetzen"}, {"default", true}}));

  const json& backups = windows[1];
  // Folders are published relative to the home, so "/tmp/home" and "Backups" are joined here.
  EXPECT_EQ(backups["folder"], "/tmp/home/Backups");
  // An item's id is its window's id, a slash and its name, which lets the way back find both the
  // window and the file. The size is the one fakeHome() gives for Backups/Holiday.mov.
  EXPECT_EQ(backups["items"][0], json({{"id", "f1.w2/Holiday.mov"},
                                       {"name", "Holiday.mov"},
                                       {"kind", "file"},
                                       {"size", 320000000}}));
  // The kind comes from the facts of Backups/Old; the name alone would not tell a folder from a
  // file.
  EXPECT_EQ(backups["items"][1]["kind"], "folder");
  EXPECT_EQ(backups["selected"], json::array({"f1.w2/Old"})) << "selections of gone items drop out";

  const json& menus = page["finder"]["menus"];
  // The id is "go:" followed by the folder. Sent back as a finder.menu element, it becomes a
  // browser.open request for Movies.
  EXPECT_EQ(menus[0]["items"][1],
            json({{"id", "go:Movies"}, {"title", "Movies"}, {"enabled", true}}));
  // Titles of Finder's commands are taken from the state in the session's language, not worded by
  // the page.
  EXPECT_EQ(menus[1]["items"][0]["title"], "Widerrufen");
  EXPECT_EQ(menus[2]["items"][0], json({{"id", "window-progress"},
                                        {"title", "Fortschrittsfenster einblenden"},
                                        {"enabled", true}}));

  // Both delivered notifications are listed, but N1 alone has banner set, so one banner is shown.
  EXPECT_EQ(page["notifications"]["banners"].size(), 1u);
  EXPECT_EQ(page["notifications"]["delivered"].size(), 2u);
  EXPECT_EQ(page["notifications"]["banners"][0]["app"], "Drovane");
  // The prompt's id joins its kind and the bundle identifier with a colon, because an answer has
  // to name both. The input test below sends this same id back with "deny".
  EXPECT_EQ(page["notifications"]["prompts"][0], json({{"id", "notifications:com.example.drovane"},
                                                       {"kind", "notifications"},
                                                       {"app", "Drovane"}}));

  // One row gathers three separate parts of the state by application: the trusted list, the
  // notification authorization and the login items. A login item that is present with enabled
  // false reads as "requiresApproval".
  EXPECT_EQ(
      page["systemSettings"]["apps"],
      json::parse(
          R"([{"name": "Drovane", "trusted": true, "notifications": "denied", "loginItem": "requiresApproval"}])"));
  // The faults are read by position, so their order is part of what is checked. In the state
  // pressFails is the one fault that is true, and slow is 0.5, which the second and third entries
  // have to reflect.
  const json& faults = page["session"]["faults"];
  EXPECT_EQ(faults[1]["on"], true);
  EXPECT_EQ(faults[2]["value"], 0.5);
  EXPECT_EQ(page["session"]["language"], "de");
  // The state holds bare codes; the page gets each language with the name it has in that language.
  EXPECT_EQ(page["session"]["languages"],
            json::parse(R"([{"code": "de", "name": "Deutsch"}, {"code": "en", "name": "English"},
                            {"code": "ja", "name": "日本語"}])"));
}

// The session writes the home itself as ".", the relative path of the folder everything else is
// relative to.
TEST(SessionPage, AWindowOnTheHomeShowsTheHomesOwnPath) {
  json state = sessionState();
  // Joined like other folders this would read "/tmp/home/."; the page must get "/tmp/home".
  state["finder"]["windows"][1]["folder"] = ".";
  const json page = pageStateOf(state, PageLocalState{}, fakeHome());
  EXPECT_EQ(page["finder"]["home"], "/tmp/home");
  EXPECT_EQ(page["finder"]["windows"][1]["folder"], "/tmp/home");
}

// First takes away one window, then hands over states whose parts have the wrong types.
// pageStateOf must still return a page, since a json value read as the wrong type throws.
TEST(SessionPage, AClosedProgressWindowAndADamagedStateShowWhatTheyCan) {
  json session = sessionState();
  session["finder"]["windows"][0]["open"] = false;
  // The dialog goes as well, since it is drawn as a sheet on the progress window that is closed
  // here.
  session["finder"]["dialog"] = nullptr;
  json page = pageStateOf(session, {}, fakeHome());
  // Three windows become two and the browsers move up, so a window's place in the list does not
  // tell its kind; "kind" does.
  ASSERT_EQ(page["finder"]["windows"].size(), 2u);
  EXPECT_EQ(page["finder"]["windows"][0]["kind"], "browser");

  // The first two are no object at all. The third is an object with the expected names but wrong
  // types behind them: a number for finder, an object for screens, a text for the delivered list.
  for (json damaged :
       {json(nullptr), json::array(), json::parse(R"({"finder": 3, "screens": {"a": 1},
        "applications": [7], "notifications": {"delivered": "x"}, "trust": []})")}) {
    // The empty braces also give a HomeReader without functions. Calling an empty std::function
    // throws, so pageStateOf has to manage without a reader.
    json shown = pageStateOf(damaged, {}, {});
    EXPECT_TRUE(shown["apps"].empty()) << damaged;
    EXPECT_FALSE(shown["finder"]["running"]) << damaged;
  }
}

// A list of displays is passed on as it is when it is well formed; otherwise the page falls back
// to one screen, so it has somewhere to draw.
TEST(SessionPage, LaysOutTheSessionsDisplaysAndFallsBackToOneScreen) {
  json session = sessionState();
  // Each display is x, y, width and height. The second starts at x = 1512, exactly where the
  // first, 1512 wide from 0, ends.
  session["displays"] = json::parse("[[0, 0, 1512, 982], [1512, 182, 1280, 800]]");
  EXPECT_EQ(pageStateOf(session, {}, fakeHome())["screens"], session["displays"]);
  const json oneScreen = json::parse("[[0, 0, 1512, 982]]");
  // Wrong in different ways: no list, an empty list, an object, three numbers in place of four, a
  // number written as text, and a width of zero. The raw text is kept in the loop so that a
  // failure prints the case.
  for (const char* damaged : {"null", "[]", "{}", "[[0, 0, 1512]]", "[[0, 0, 1512, \"982\"]]",
                              "[[0, 0, 0, 982]]", "[[0, 0, 1512, 982], 7]"}) {
    session["displays"] = json::parse(damaged);
    EXPECT_EQ(pageStateOf(session, {}, fakeHome())["screens"], oneScreen) << damaged;
  }
}

// Walks one PageLocalState through four calls, and their order matters: each step relies on what
// the calls before it left in local.
TEST(SessionPage, SettingsOpenAtAPaneAnApplicationAsksFor) {
  json session = sessionState();
  PageLocalState local;
  // The url is null in the sample state, which asks for nothing.
  followSettingsURL(session, local);
  EXPECT_FALSE(local.settingsOpen);
  session["systemSettings"]["url"] =
      "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
  // The pane is named by what follows the question mark here, Privacy_Accessibility. The url
  // further down has no such part and is recognised by the name of the settings extension itself.
  followSettingsURL(session, local);
  EXPECT_TRUE(local.settingsOpen);
  EXPECT_EQ(local.settingsPane, "accessibility");
  // Closed by the user, the same request does not reopen it.
  local.settingsOpen = false;
  // The session still publishes the old url, so followSettingsURL must tell a request it has
  // already followed from a new one by what it keeps in local. Without that, each state update
  // would open the settings again.
  followSettingsURL(session, local);
  EXPECT_FALSE(local.settingsOpen);
  session["systemSettings"]["url"] =
      "x-apple.systempreferences:com.apple.Notifications-Settings.extension";
  // A url that differs from the last one counts as a new request and opens the settings even after
  // they were closed.
  followSettingsURL(session, local);
  EXPECT_TRUE(local.settingsOpen);
  EXPECT_EQ(local.settingsPane, "notifications");
}

// One action from the page and what must come of it. With a request the refusal is not looked at,
// so accepted cases give two strings and leave the default.
struct InputCase {
  const char* input;
  const char* request;  // null: refused
  InputOutcome refusal = InputOutcome::accepted;
};

// Runs a table of actions against the sample state. Requests name things in the session's terms,
// so ids are resolved on the way: the item f1.w3/Clip.mov lies in window f1.w3, whose folder is
// Movies, and becomes "Movies/Clip.mov"; the destination f1.w2/Old becomes "Backups/Old". A
// refusal is malformed when the action or a value has the wrong form, and unknownTarget when it
// names something the state does not offer.
TEST(SessionPage, PageInputBecomesSessionRequestsAndUnknownIdsAreRefused) {
  // Some pairs differ by the state alone. A tap without an element works on w3, whose content is
  // tappable and has the id "w3:", and is refused on w4, whose content is not. Closing the popover
  // w2 deactivates the application, while closing the window w4 names it by its title. An item
  // must belong to the window the action names: f1.w2/Holiday.mov is refused for f1.w3. The menu
  // entry edit-undo is refused because undo is disabled in the state.
  const InputCase cases[] = {
      {R"({"action": "click", "app": 4242, "target": "statusItem", "index": 0})",
       R"({"op": "statusItem.click", "pid": 4242, "index": 0})"},
      {R"({"action": "tap", "app": 4242, "window": "w2", "element": "w2:0/2/#F1/1"})",
       R"({"op": "input", "pid": 4242, "input": {"tap": "w2:0/2/#F1/1"}})"},
      {R"({"action": "tap", "app": 4242, "window": "w3"})",
       R"({"op": "input", "pid": 4242, "input": {"tap": "w3:"}})"},
      {R"({"action": "toggle", "app": 4242, "window": "w2", "element": "w2:0/3", "on": true})",
       R"({"op": "input", "pid": 4242, "input": {"toggle": {"w2:0/3": true}}})"},
      {R"({"action": "close", "app": 4242, "window": "w2"})",
       R"({"op": "input", "pid": 4242, "input": "deactivate"})"},
      {R"({"action": "close", "app": 4242, "window": "w4"})",
       R"({"op": "input", "pid": 4242, "input": {"close": "Drovane Settings"}})"},
      {R"({"action": "key", "app": 4242, "window": "w4", "key": "return"})",
       R"({"op": "input", "pid": 4242, "input": {"key": "return"}})"},
      {R"({"action": "finder.copy", "window": "f1.w3", "items": ["f1.w3/Clip.mov"], "destination": "f1.w2"})",
       R"({"op": "copy", "sources": ["Movies/Clip.mov"], "destination": "Backups"})"},
      {R"({"action": "finder.copy", "window": "f1.w3", "items": ["f1.w3/Clip.mov"], "destination": "f1.w2/Old"})",
       R"({"op": "copy", "sources": ["Movies/Clip.mov"], "destination": "Backups/Old"})"},
      {R"({"action": "finder.stop", "window": "f1.progress", "row": "f1.op1"})",
       R"({"op": "stop", "operation": 1})"},
      {R"({"action": "finder.sheet", "window": "f1.progress", "element": "f1.conflict1.keepBoth"})",
       R"({"op": "dialog", "answer": "keepBoth"})"},
      {R"({"action": "finder.menu", "element": "window-progress"})",
       R"({"op": "progressWindow", "show": true})"},
      {R"({"action": "finder.menu", "element": "go:Movies"})",
       R"({"op": "browser.open", "folder": "Movies"})"},
      {R"({"action": "finder.close", "window": "f1.progress"})",
       R"({"op": "progressWindow", "show": false})"},
      {R"({"action": "finder.close", "window": "f1.w3"})",
       R"({"op": "browser.close", "window": "f1.w3"})"},
      {R"({"action": "finder.open", "window": "f1.w2", "item": "f1.w2/Old"})",
       R"({"op": "browser.open", "folder": "Backups/Old"})"},
      {R"({"action": "notification.open", "element": "N1"})",
       R"({"op": "notification.respond", "id": "N1", "action": "default"})"},
      {R"({"action": "notification.dismiss", "element": "N2"})",
       R"({"op": "notification.respond", "id": "N2", "action": "dismiss"})"},
      {R"({"action": "notification.prompt", "element": "notifications:com.example.drovane", "answer": "deny"})",
       R"({"op": "prompt.answer", "kind": "notifications", "bundleIdentifier": "com.example.drovane", "grant": false})"},
      {R"({"action": "settings.trust", "app": "Drovane", "on": false})",
       R"({"op": "trust", "bundleIdentifier": "com.example.drovane", "trusted": false})"},
      {R"({"action": "settings.notifications", "app": "Drovane", "status": "authorized"})",
       R"({"op": "notifications.set", "bundleIdentifier": "com.example.drovane", "status": "authorized"})"},
      {R"({"action": "settings.loginItem", "app": "Drovane", "on": true})",
       R"({"op": "loginItem.set", "file": "drovane.desktop", "enabled": true})"},
      {R"({"action": "session.fault", "element": "hung", "on": true})",
       R"({"op": "fault", "hung": true})"},
      {R"({"action": "session.fault", "element": "slow", "value": 0.05})",
       R"({"op": "fault", "slow": 0.05})"},
      {R"({"action": "session.fault", "element": "copyRate", "value": 1e7})",
       R"({"op": "copyRate", "bytesPerSecond": 1e7})"},
      {R"({"action": "session.fault", "element": "finderRelaunch"})",
       R"({"op": "finder.relaunch"})"},
      {R"({"action": "session.language", "value": "ja"})",
       R"({"op": "language", "language": "ja"})"},

      {R"({"action": "click", "app": 99, "index": 0})", nullptr, InputOutcome::unknownTarget},
      {R"({"action": "click", "app": 4242, "index": 3})", nullptr, InputOutcome::unknownTarget},
      {R"({"action": "tap", "app": 4242, "window": "w9", "element": "w9:0"})", nullptr,
       InputOutcome::unknownTarget},
      {R"({"action": "tap", "app": 4242, "window": "w2", "element": "w2:0/7"})", nullptr,
       InputOutcome::unknownTarget},
      {R"({"action": "tap", "app": 4242, "window": "w4"})", nullptr, InputOutcome::unknownTarget},
      {R"({"action": "toggle", "app": 4242, "window": "w2", "element": "w2:0/3", "on": "yes"})",
       nullptr, InputOutcome::malformed},
      {R"({"action": "finder.copy", "window": "f1.w3", "items": ["f1.w2/Holiday.mov"], "destination": "f1.w2"})",
       nullptr, InputOutcome::unknownTarget},
      {R"({"action": "finder.copy", "window": "f1.w3", "items": ["f1.w3/../../etc"], "destination": "f1.w2"})",
       nullptr, InputOutcome::unknownTarget},
      {R"({"action": "finder.copy", "window": "f1.w3", "items": ["f1.w3/Clip.mov"], "destination": "/etc"})",
       nullptr, InputOutcome::unknownTarget},
      {R"({"action": "finder.copy", "window": "f1.w3", "items": "f1.w3/Clip.mov", "destination": "f1.w2"})",
       nullptr, InputOutcome::malformed},
      {R"({"action": "finder.stop", "row": "f1.op9"})", nullptr, InputOutcome::unknownTarget},
      {R"({"action": "finder.sheet", "element": "delete"})", nullptr, InputOutcome::unknownTarget},
      {R"({"action": "finder.menu", "element": "edit-undo"})", nullptr,
       InputOutcome::unknownTarget},
      {R"({"action": "notification.open", "element": "N9"})", nullptr, InputOutcome::unknownTarget},
      {R"({"action": "notification.prompt", "element": "accessibility:com.example.drovane", "answer": "allow"})",
       nullptr, InputOutcome::unknownTarget},
      {R"({"action": "settings.trust", "app": "Nobody", "on": true})", nullptr,
       InputOutcome::unknownTarget},
      {R"({"action": "settings.notifications", "app": "Drovane", "status": "maybe"})", nullptr,
       InputOutcome::malformed},
      {R"({"action": "session.fault", "element": "reboot"})", nullptr, InputOutcome::unknownTarget},
      {R"({"action": "session.fault", "element": "slow", "value": -1})", nullptr,
       InputOutcome::malformed},
      {R"({"action": "session.language", "value": "fr"})", nullptr, InputOutcome::unknownTarget},
      {R"({"action": "session.language", "value": "../de"})", nullptr, InputOutcome::unknownTarget},
      {R"({"action": "session.language", "value": 3})", nullptr, InputOutcome::malformed},
      {R"({"action": "explode"})", nullptr, InputOutcome::malformed},
      {R"({"action": 7})", nullptr, InputOutcome::malformed},
  };
  for (const InputCase& c : cases) {
    // Made anew for each case, so no case can depend on a selection or pane left by an earlier
    // one.
    PageLocalState local;
    PageInput translated = translatePageInput(json::parse(c.input), sessionState(), local);
    if (c.request) {
      // An accepted action leaves refusal unset; its message is printed to show why one was
      // refused after all.
      EXPECT_FALSE(translated.refusal) << c.input << ": " << translated.message;
      // Guards the dereference below. An ASSERT leaves the whole test, so the cases after a
      // failing one are not run.
      ASSERT_TRUE(translated.request) << c.input;
      // Compared as parsed values, so spacing and the order of keys in the table do not matter.
      EXPECT_EQ(*translated.request, json::parse(c.request)) << c.input;
    } else {
      // A refused action must leave no request behind, or a caller that looks at the request first
      // would send it on.
      EXPECT_FALSE(translated.request) << c.input;
      EXPECT_EQ(translated.refusal, c.refusal) << c.input << ": " << translated.message;
      EXPECT_FALSE(translated.message.empty()) << c.input;
    }
  }
}

// Some actions concern the page alone. They set localChanged and change PageLocalState, and there
// is nothing to send to the session.
TEST(SessionPage, SelectionAndSettingsChangeOnlyThePage) {
  PageLocalState local;
  PageInput select = translatePageInput(
      json::parse(R"({"action": "finder.select", "window": "f1.w2", "items": ["f1.w2/Old"]})"),
      sessionState(), local);
  EXPECT_TRUE(select.localChanged);
  EXPECT_FALSE(select.request);
  // Stored by window id and with the page's own item ids, the same form in which pageStateOf reads
  // selections.
  EXPECT_EQ(local.selections["f1.w2"], std::vector<std::string>{"f1.w2/Old"});
  // Uses the same local state again, as one page would over several actions.
  PageInput open = translatePageInput(
      json::parse(R"({"action": "settings.open", "pane": "loginItems"})"), sessionState(), local);
  EXPECT_TRUE(open.localChanged);
  EXPECT_TRUE(local.settingsOpen);
  EXPECT_EQ(local.settingsPane, "loginItems");
  // An unknown pane is refused and not stored as it came.
  EXPECT_TRUE(translatePageInput(json::parse(R"({"action": "settings.open", "pane": "x"})"),
                                 sessionState(), local)
                  .refusal);
}

// File names are bytes and need not be UTF-8, while JSON text must be. The page therefore gets a
// readable name for display and an id from which the exact bytes can be recovered; this test goes
// through both directions with the same names.
TEST(SessionPage, NamesThatAreNotUtf8ShowAsFinderShowsThemAndStillNameTheirFiles) {
  json session = sessionState();
  // Raw bytes as the session's Finder lists them: an invalid byte, a name
  // with a percent sign, a truncated sequence.
  session["finder"]["windows"][1]["items"] = {"bad\xff.txt", "50%.txt", "cut\xe2\x82"};
  const json page = pageStateOf(session, {}, {});
  const json& items = page["finder"]["windows"][1]["items"];
  ASSERT_EQ(items.size(), 3u) << items;
  // The bytes ef bf bd are U+FFFD, the replacement character, here in place of the single byte
  // 0xff.
  EXPECT_EQ(items[0]["name"], "bad\xef\xbf\xbd.txt");
  // Two bytes are left of the cut sequence and two replacement characters appear, one for each
  // byte and not one for the whole sequence.
  EXPECT_EQ(items[2]["name"], "cut\xef\xbf\xbd\xef\xbf\xbd");
  // A percent sign has a meaning in ids but none in the shown name, so the name keeps it as it is.
  EXPECT_EQ(items[1]["name"], "50%.txt");
  // dump() throws on invalid UTF-8 by default, which makes it a check that an id can travel as
  // JSON.
  for (const json& item : items) {
    // Every id is text the page can send back...
    EXPECT_NO_THROW(item["id"].dump()) << item;
  }
  // The ids go back just as they were handed out. The test does not spell out their form; it
  // requires that they lead back to the right files.
  std::vector<std::string> ids;
  for (const json& item : items) ids.push_back(item["id"]);
  PageLocalState local;
  // The action is built from pairs, which json turns into an object; the vector of ids becomes an
  // array.
  PageInput copy = translatePageInput(
      {{"action", "finder.copy"}, {"window", "f1.w2"}, {"items", ids}, {"destination", "f1.w3"}},
      session, local);
  ASSERT_TRUE(copy.request) << copy.message;
  // ...and names the real file.
  EXPECT_EQ((*copy.request)["sources"],
            json({"Backups/bad\xff.txt", "Backups/50%.txt", "Backups/cut\xe2\x82"}));
  // A damaged escape names nothing.
  PageInput damaged =
      translatePageInput({{"action", "finder.open"}, {"item", "f1.w2/bad%F"}}, session, local);
  // An escape takes two hexadecimal digits after the percent sign and "%F" has one. It is refused,
  // not taken as a literal name.
  EXPECT_EQ(damaged.refusal, InputOutcome::unknownTarget);
}

// Copying or dumping a json value recurses once for each level, so a value nested deep enough can
// use up the stack. The depth must be checked before any such step.
TEST(SessionPage, InputNestedTooDeepIsRefusedBeforeAnythingCopiesIt) {
  // 100000 arrays inside one another. Parsing them is no trouble, since the parser keeps its own
  // stack on the heap; the danger starts with the parsed value.
  std::string deep = R"({"action": "choose", "app": 4242, "window": "w4", "value": )" +
                     std::string(100000, '[') + std::string(100000, ']') + "}";
  PageLocalState local;
  PageInput translated = translatePageInput(json::parse(deep), sessionState(), local);
  EXPECT_EQ(translated.refusal, InputOutcome::malformed);
  EXPECT_FALSE(translated.request);
}

// The session answers with ok true or with an error. Where ok is not true, the "unknown" mark
// decides between malformed and unknownTarget.
TEST(SessionPage, RepliesBecomeVerdicts) {
  EXPECT_EQ(verdictOfReply(json::parse(R"({"ok": true, "operation": 2})")).outcome,
            InputOutcome::accepted);
  EXPECT_EQ(verdictOfReply(json::parse(R"({"ok": false, "error": "no such row"})")).outcome,
            InputOutcome::unknownTarget);
  // The error text plays no part in the choice: "unknown": true says the session does not know the
  // operation, which makes the input malformed and not merely aimed at something absent.
  EXPECT_EQ(
      verdictOfReply(json::parse(R"({"ok": false, "error": "unknown op: x", "unknown": true})"))
          .outcome,
      InputOutcome::malformed);
  // This is a JSON string and not an object, so looking up "ok" in it without a check would throw.
  EXPECT_EQ(verdictOfReply(json("garbage")).outcome, InputOutcome::unknownTarget);
}

// Uses real files because the rule about links can be seen only on a file system.
TEST(SessionPage, TheHomeReaderSeesKindsSizesAndFoldersWithoutFollowingLinks) {
  drovane::testing::TemporaryFolder home;
  // Creates the folder Movies along the way, which the list of folders below relies on.
  home.writeFileOfSize("Movies/Clip.mov", 1234);
  home.makeFolder("Backups");
  home.makeFolder(".hidden");
  // The link points to a folder inside the same home, so it is left out for being a link and not
  // for where it leads.
  std::filesystem::create_directory_symlink(home.path() / "Backups", home.path() / "Linked");
  HomeReader reader = homeReaderOf(home.path());
  // Sorted by name, without the hidden folder and without the link. A fixed order also keeps the
  // menu built from this list steady.
  EXPECT_EQ(reader.folders(), (std::vector<std::string>{"Backups", "Movies"}));
  std::optional<ItemFacts> clip = reader.facts("Movies/Clip.mov");
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->folder);
  EXPECT_EQ(clip->size, 1234u);
  EXPECT_TRUE(reader.facts("Backups")->folder);
  // The link itself is found, but it is described as the link and not as the folder behind it.
  // Following links here could lead out of the home.
  EXPECT_FALSE(reader.facts("Linked")->folder);
  // A missing item gives an empty result, not an exception.
  EXPECT_FALSE(reader.facts("Nothing"));
}

}  // namespace
}  // namespace drovane
