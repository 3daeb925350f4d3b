/*
 * Turns one JSON input from the page into a request for the session, a change to the page's own
 * state, or a refusal with a reason. Control enters at translatePageInput, which checks the
 * nesting depth, reads "action" and hands the input to the toolkit, Finder, notification,
 * settings, fault or language handler. Handlers that take ids look them up in the session snapshot
 * they are given, then build an object whose "op" names the operation. Nothing is sent from here.
 * Finder selections and the settings pane live only in PageLocalState, so those inputs end there,
 * while verdictOfReply interprets the session's answer once a request has been made.
 */
#include "desktop/web/SessionPageInput.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "desktop/web/PageJSON.h"
#include "platform/foundation/JSONDepth.h"

namespace drovane {

namespace {

using namespace page;

// Applies to the page's input, not to the session snapshot.
constexpr int kMaxInputDepth = 100;

// This builder and the two below each set a different part of the result, and the handlers return
// only through them, so a PageInput never carries both a refusal and a request.
PageInput refused(InputOutcome outcome, std::string message) {
  PageInput input;
  input.refusal = outcome;
  input.message = std::move(message);
  return input;
}

PageInput request(json body) {
  PageInput input;
  input.request = std::move(body);
  return input;
}

// The handler writes to `local` first and then returns this; no request goes with it.
PageInput localChange() {
  PageInput input;
  input.localChanged = true;
  return input;
}

// A value of another type, such as the number 5, gives nullopt instead of being converted, so
// callers have one failure to handle. An empty string is still a string and passes.
std::optional<std::string> stringField(const json& input, const char* key) {
  const json& value = member(input, key);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

// The result points into the caller's JSON and must not outlive it. If an id occurs twice, the
// first entry wins.
const json* findById(const json& list, const std::string& id) {
  for (const json& entry : arrayOf(list)) {
    if (member(entry, "id") == id) return &entry;
  }
  return nullptr;
}

// Searches the view tree depth first, the root included. A node that is not an object ends its
// branch.
bool containsElement(const json& view, const std::string& id) {
  if (view.is_object()) {
    if (member(view, "id") == id) return true;
    for (const json& child : arrayOf(member(view, "children"))) {
      if (containsElement(child, id)) return true;
    }
  }
  return false;
}

// Visits a view before its children, so a tappable container is chosen ahead of a tappable view
// inside it, and an earlier sibling ahead of a later one. A tappable view without a string id is
// passed over, but its children are still searched. Callers rely on the result having a string id.
const json* firstTappable(const json& view) {
  if (!view.is_object()) return nullptr;
  if (flagOf(member(view, "tappable")) && member(view, "id").is_string()) return &view;
  for (const json& child : arrayOf(member(view, "children"))) {
    if (const json* found = firstTappable(child)) return found;
  }
  return nullptr;
}

// The type test comes first because JSON numbers compare by value: without it, 12.0 would match
// the pid 12.
const json* appScreen(const json& session, const json& pid) {
  if (!pid.is_number_integer()) return nullptr;
  for (const json& entry : arrayOf(member(session, "screens"))) {
    if (member(entry, "pid") == pid) return &member(entry, "screen");
  }
  return nullptr;
}

// Narrows the target step by step: application, then window, then element. "activate" and "click"
// return before a window is needed, "close" and "key" before an element is. A new action belongs
// after the last check it depends on.
PageInput toolkitInput(const std::string& action, const json& input, const json& session) {
  const json& pid = member(input, "app");
  const json* screen = appScreen(session, pid);
  if (!screen) return refused(InputOutcome::unknownTarget, "unknown application");
  // A click on one of the application's windows makes it frontmost.
  if (action == "activate") return request({{"op", "activate"}, {"pid", pid}});
  if (action == "click") {
    // Valid indexes run from 0 to one less than the number of status items: with two items, 0 and
    // 1 pass while 2 and -1 are refused.
    const json& index = member(input, "index");
    if (!index.is_number_integer() || index.get<std::int64_t>() < 0 ||
        index.get<std::size_t>() >= arrayOf(member(*screen, "statusItems")).size()) {
      return refused(InputOutcome::unknownTarget, "unknown status item");
    }
    return request({{"op", "statusItem.click"}, {"pid", pid}, {"index", index}});
  }
  std::optional<std::string> windowId = stringField(input, "window");
  if (!windowId) return refused(InputOutcome::malformed, "a window id is needed");
  const json* window = findById(member(*screen, "windows"), *windowId);
  if (!window) return refused(InputOutcome::unknownTarget, "unknown window: " + *windowId);
  // Wraps an event for this application. The event may be a bare string, such as "deactivate", or
  // an object with one key, such as {"tap": id}.
  auto send = [&](json event) {
    return request({{"op", "input"}, {"pid", pid}, {"input", std::move(event)}});
  };
  if (action == "close") {
    // A transient popover closes when its application loses the click.
    if (textOf(member(*window, "kind")) == "popover") return send("deactivate");
    // The close event carries the window's title, not the id the page sent, so the lookup above is
    // what turns one into the other.
    const json& title = member(*window, "title");
    if (!title.is_string())
      return refused(InputOutcome::unknownTarget, "the window has no title to close it by");
    return send({{"close", title}});
  }
  // The window has to exist, yet the request carries only the pid and the key.
  if (action == "key") {
    if (member(input, "key") != "return")
      return refused(InputOutcome::malformed, "only Return is sent");
    return send({{"key", "return"}});
  }
  std::optional<std::string> element = stringField(input, "element");
  const json& content = member(*window, "content");
  // Only a tap may leave out the element; it then goes to the first tappable view of the window.
  // Toggling and choosing have no such default.
  if (!element) {
    if (action != "tap") return refused(InputOutcome::malformed, "an element id is needed");
    const json* tappable = firstTappable(content);
    if (!tappable) return refused(InputOutcome::unknownTarget, "nothing to tap in " + *windowId);
    element = member(*tappable, "id").get<std::string>();
  }
  // An id supplied by firstTappable passes this check too, since both functions walk the same tree
  // through "children".
  if (!containsElement(content, *element)) {
    return refused(InputOutcome::unknownTarget, "unknown element: " + *element);
  }
  if (action == "tap") return send({{"tap", *element}});
  if (action == "toggle") {
    const json& on = member(input, "on");
    if (!on.is_boolean())
      return refused(InputOutcome::malformed, "a toggle needs on: true or false");
    // The inner double braces make an object keyed by the element id: for "sw1" switched on, the
    // event is {"toggle": {"sw1": true}}. "choose" below uses the same shape.
    return send({{"toggle", {{*element, on}}}});
  }
  if (action == "choose") {
    // Asks only whether the key is present, so a value of any JSON type goes through, an explicit
    // null included.
    if (!input.contains("value")) return refused(InputOutcome::malformed, "a choice needs a value");
    return send({{"choose", {{*element, input["value"]}}}});
  }
  return refused(InputOutcome::malformed, "unknown action: " + action);
}

// The kind test keeps the progress window from serving as a source or destination of files.
const json* browserById(const json& finder, const std::string& id) {
  for (const json& window : arrayOf(member(finder, "windows"))) {
    if (member(window, "id") == id && member(window, "kind") == "browser") return &window;
  }
  return nullptr;
}

// The path, relative to the home, of an item id ("<window>/<name>").
std::optional<std::string> itemPath(const json& finder, const std::string& id,
                                    std::string* windowOut = nullptr) {
  // The first slash ends the window id; the rest is the escaped name. For "w1/a.txt" the window is
  // "w1" and the name "a.txt", which is then joined to the folder that w1 shows.
  std::size_t slash = id.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const json* window = browserById(finder, id.substr(0, slash));
  if (!window) return std::nullopt;
  // An escape that cannot be undone counts as an unknown item, the same as a name that is not
  // listed.
  const std::optional<std::string> real = unescapedName(id.substr(slash + 1));
  if (!real) return std::nullopt;
  const std::string& name = *real;
  const json& names = arrayOf(member(*window, "items"));
  // The name must be among those the window lists now, so a name the page made up never becomes
  // part of a path.
  if (std::find(names.begin(), names.end(), json(name)) == names.end()) return std::nullopt;
  // Written only once every check has passed; after a nullopt the caller's string is unchanged.
  if (windowOut) *windowOut = id.substr(0, slash);
  return joinPath(textOf(member(*window, "folder")), name);
}

// Copy To and selection: item ids of one browser window.
PageInput finderCopyOrSelect(const std::string& action, const json& input, const json& finder,
                             PageLocalState& local) {
  // Copy and select share one check of the window and its items. The loop fills two lists side by
  // side: ids, which the selection keeps, and home-relative paths, which the copy sends. Nothing
  // is stored until the whole list has passed, so one bad item leaves the old selection as it was.
  std::optional<std::string> window = stringField(input, "window");
  const json& items = member(input, "items");
  if (!window || !items.is_array())
    return refused(InputOutcome::malformed, "a window and a list of items are needed");
  if (!browserById(finder, *window))
    return refused(InputOutcome::unknownTarget, "unknown window: " + *window);
  std::vector<std::string> ids;
  json sources = json::array();
  for (const json& item : items) {
    if (!item.is_string()) return refused(InputOutcome::malformed, "item ids are strings");
    std::string owner;
    std::optional<std::string> path = itemPath(finder, item.get<std::string>(), &owner);
    // An item that exists in another browser window is refused as well: with window "w1", the id
    // "w2/a.txt" resolves, but its owner is "w2".
    if (!path || owner != *window)
      return refused(InputOutcome::unknownTarget, "unknown item: " + item.get<std::string>());
    ids.push_back(item.get<std::string>());
    sources.push_back(*path);
  }
  if (action == "finder.select") {
    // Replaces the window's selection. An empty list is valid here and clears it, which is why the
    // test for an empty list comes only afterwards, for copies.
    local.selections[*window] = std::move(ids);
    return localChange();
  }
  if (sources.empty()) return refused(InputOutcome::malformed, "nothing to copy");
  std::optional<std::string> destination = stringField(input, "destination");
  if (!destination) return refused(InputOutcome::malformed, "a destination is needed");
  std::string folder;
  // A destination is either a browser window, standing for the folder it shows, or an item id,
  // standing for that item's own path. Window ids are tried first.
  if (const json* target = browserById(finder, *destination)) {
    folder = textOf(member(*target, "folder"));
  } else if (std::optional<std::string> path = itemPath(finder, *destination)) {
    folder = *path;
  } else {
    return refused(InputOutcome::unknownTarget, "unknown destination: " + *destination);
  }
  // Paths are relative to the home, so a window showing the home itself has an empty folder, which
  // is sent as ".".
  return request({{"op", "copy"},
                  {"sources", std::move(sources)},
                  {"destination", folder.empty() ? "." : folder}});
}

// A missing item id and one that does not resolve both end as unknownTarget. The unnamed
// parameters are there to fit the signature kFinderActions requires.
PageInput finderOpen(const std::string&, const json& input, const json& finder, PageLocalState&) {
  std::optional<std::string> item = stringField(input, "item");
  std::optional<std::string> path = item ? itemPath(finder, *item) : std::nullopt;
  if (!path) return refused(InputOutcome::unknownTarget, "unknown item");
  return request({{"op", "browser.open"}, {"folder", *path}});
}

PageInput finderStop(const std::string&, const json& input, const json& finder, PageLocalState&) {
  std::optional<std::string> row = stringField(input, "row");
  if (!row) return refused(InputOutcome::malformed, "a row id is needed");
  // The page knows a copy by its row id, the session by its operation number; this loop maps one
  // to the other. An operation without an integer number is passed over.
  for (const json& operation : arrayOf(member(finder, "operations"))) {
    if (member(operation, "row") == *row && member(operation, "number").is_number_integer()) {
      return request({{"op", "stop"}, {"operation", member(operation, "number")}});
    }
  }
  return refused(InputOutcome::unknownTarget, "unknown row: " + *row);
}

PageInput finderSheet(const std::string&, const json& input, const json& finder, PageLocalState&) {
  std::optional<std::string> button = stringField(input, "element");
  const json& dialog = member(finder, "dialog");
  if (!button) return refused(InputOutcome::malformed, "a button id is needed");
  // The id is checked against the dialog in the current snapshot, then answerOf reduces it to the
  // answer to send. finderOf uses the same function to mark the default button.
  if (!findById(member(dialog, "buttons"), *button))
    return refused(InputOutcome::unknownTarget, "unknown button: " + *button);
  return request({{"op", "dialog"}, {"answer", answerOf(*button)}});
}

PageInput finderMenu(const std::string&, const json& input, const json&, PageLocalState&) {
  std::optional<std::string> item = stringField(input, "element");
  if (item == "window-progress") return request({{"op", "progressWindow"}, {"show", true}});
  // Go entries have ids such as "go:Documents", built by finderOf with the folder name escaped.
  // Dropping the three characters of the prefix and unescaping the rest gives the folder back. A
  // bare "go:" names no folder and falls through to the refusals.
  std::optional<std::string> folder = item && item->rfind("go:", 0) == 0 && item->size() > 3
                                          ? unescapedName(item->substr(3))
                                          : std::nullopt;
  // The session confines the folder to its home.
  if (folder) return request({{"op", "browser.open"}, {"folder", *folder}});
  // Both entries appear in the menu finderOf builds, so they get a reason of their own instead of
  // being called unknown.
  if (item == "edit-undo" || item == "edit-redo") {
    return refused(InputOutcome::unknownTarget, "this session's Finder does not undo");
  }
  return refused(InputOutcome::unknownTarget, "unknown menu item");
}

// One of Finder's windows the page shows: a browser, or the progress window.
bool finderShows(const json& finder, const std::string& window) {
  return findById(member(finder, "windows"), window) != nullptr;
}

PageInput finderMove(const std::string&, const json& input, const json& finder, PageLocalState&) {
  std::optional<std::string> window = stringField(input, "window");
  const json& origin = member(input, "origin");
  // The array and size tests must stand before origin[0] and origin[1], because indexing a const
  // JSON array does not check bounds. The coordinates may be negative or fractional.
  if (!window || !origin.is_array() || origin.size() != 2 || !origin[0].is_number() ||
      !origin[1].is_number()) {
    return refused(InputOutcome::malformed, "a window and its new origin [x, y] are needed");
  }
  if (!finderShows(finder, *window))
    return refused(InputOutcome::unknownTarget, "unknown window: " + *window);
  return request({{"op", "window.move"}, {"window", *window}, {"x", origin[0]}, {"y", origin[1]}});
}

PageInput finderFront(const std::string&, const json& input, const json& finder, PageLocalState&) {
  std::optional<std::string> window = stringField(input, "window");
  if (!window) return refused(InputOutcome::malformed, "a window id is needed");
  if (!finderShows(finder, *window))
    return refused(InputOutcome::unknownTarget, "unknown window: " + *window);
  return request({{"op", "window.front"}, {"window", *window}});
}

// The progress window is hidden, not closed, through the same operation that the Window menu uses
// to show it. Every other window is closed by its id.
PageInput finderClose(const std::string&, const json& input, const json& finder, PageLocalState&) {
  std::optional<std::string> window = stringField(input, "window");
  if (!window) return refused(InputOutcome::malformed, "a window id is needed");
  for (const json& each : arrayOf(member(finder, "windows"))) {
    if (member(each, "id") != *window) continue;
    if (member(each, "kind") == "progress")
      return request({{"op", "progressWindow"}, {"show", false}});
    return request({{"op", "browser.close"}, {"window", *window}});
  }
  return refused(InputOutcome::unknownTarget, "unknown window: " + *window);
}

// Finder's page actions and the session operation each becomes.
struct FinderAction {
  std::string_view action;
  PageInput (*translate)(const std::string& action, const json& input, const json& finder,
                         PageLocalState& local);
};

// An action missing from this table is refused by finderInput as unknown. finderCopyOrSelect is
// listed twice and tells its two actions apart by the name passed to it, so a renamed action has
// to change in both places.
constexpr FinderAction kFinderActions[] = {
    {"finder.copy", finderCopyOrSelect}, {"finder.select", finderCopyOrSelect},
    {"finder.open", finderOpen},         {"finder.stop", finderStop},
    {"finder.sheet", finderSheet},       {"finder.menu", finderMenu},
    {"finder.close", finderClose},       {"finder.move", finderMove},
    {"finder.front", finderFront},
};

// The running check comes before the table lookup, so while Finder is not running even a misspelt
// Finder action is reported as unavailable. Launching Finder therefore does not go through here
// but through sessionInput.
PageInput finderInput(const std::string& action, const json& input, const json& session,
                      PageLocalState& local) {
  const json& finder = member(session, "finder");
  if (!flagOf(member(finder, "running")))
    return refused(InputOutcome::unavailable, "Finder is not running");
  for (const FinderAction& each : kFinderActions) {
    if (each.action == action) return each.translate(action, input, finder, local);
  }
  return refused(InputOutcome::malformed, "unknown action: " + action);
}

// The settings page names an application by its display name, while requests need the bundle
// identifier. The first application with that name and a string identifier wins.
std::optional<std::string> bundleOfName(const json& session, const std::string& name) {
  for (const json& app : arrayOf(member(session, "applications"))) {
    if (member(app, "name") == name && member(app, "bundleIdentifier").is_string()) {
      return member(app, "bundleIdentifier").get<std::string>();
    }
  }
  return std::nullopt;
}

// "element" holds one of two kinds of id, both produced by notificationsOf: "<kind>:<bundle>" for
// a permission prompt, or the notification's own id.
PageInput notificationInput(const std::string& action, const json& input, const json& session) {
  std::optional<std::string> element = stringField(input, "element");
  if (!element) return refused(InputOutcome::malformed, "an id is needed");
  const json& centre = member(session, "notifications");
  if (action == "notification.prompt") {
    const json& answer = member(input, "answer");
    if (answer != "allow" && answer != "deny")
      return refused(InputOutcome::malformed, "answer allow or deny");
    // Splits at the first colon: "accessibility:com.example.app" gives the kind "accessibility"
    // and the bundle "com.example.app". Without a colon the whole id becomes the kind and the
    // bundle stays empty.
    std::size_t colon = element->find(':');
    std::string kind = element->substr(0, colon);
    std::string bundle = colon == std::string::npos ? "" : element->substr(colon + 1);
    // Each kind of prompt waits in its own list in the session. Any other kind leaves nothing to
    // search and so ends in the refusal below.
    const json& waiting = kind == "accessibility"   ? member(member(session, "trust"), "prompts")
                          : kind == "notifications" ? member(centre, "prompts")
                                                    : member(json(), "");
    const json& list = arrayOf(waiting);
    if (std::find(list.begin(), list.end(), json(bundle)) == list.end()) {
      return refused(InputOutcome::unknownTarget, "no such prompt: " + *element);
    }
    return request({{"op", "prompt.answer"},
                    {"kind", kind},
                    {"bundleIdentifier", bundle},
                    {"grant", answer == "allow"}});
  }
  if (!findById(member(centre, "delivered"), *element)) {
    return refused(InputOutcome::unknownTarget, "unknown notification: " + *element);
  }
  return request({{"op", "notification.respond"},
                  {"id", *element},
                  {"action", action == "notification.open" ? "default" : "dismiss"}});
}

PageInput settingsInput(const std::string& action, const json& input, const json& session,
                        PageLocalState& local) {
  // Opening and closing concern only the page, so they are handled before the application lookup
  // that the other settings actions need.
  if (action == "settings.open") {
    std::optional<std::string> pane = stringField(input, "pane");
    // An empty optional differs from all three names, so a missing pane is refused here and *pane
    // below always holds a value.
    if (pane != "accessibility" && pane != "notifications" && pane != "loginItems") {
      return refused(InputOutcome::unknownTarget, "unknown pane");
    }
    local.settingsOpen = true;
    local.settingsPane = *pane;
    return localChange();
  }
  // The pane is left as it was; only the open flag changes.
  if (action == "settings.close") {
    local.settingsOpen = false;
    return localChange();
  }
  std::optional<std::string> name = stringField(input, "app");
  std::optional<std::string> bundle = name ? bundleOfName(session, *name) : std::nullopt;
  if (!bundle) return refused(InputOutcome::unknownTarget, "unknown application");
  if (action == "settings.trust") {
    if (!member(input, "on").is_boolean())
      return refused(InputOutcome::malformed, "on: true or false");
    return request({{"op", "trust"}, {"bundleIdentifier", *bundle}, {"trusted", input["on"]}});
  }
  if (action == "settings.notifications") {
    const json& status = member(input, "status");
    if (status != "authorized" && status != "denied" && status != "notDetermined") {
      return refused(InputOutcome::malformed, "status is authorized, denied or notDetermined");
    }
    return request(
        {{"op", "notifications.set"}, {"bundleIdentifier", *bundle}, {"status", status}});
  }
  if (action == "settings.loginItem") {
    if (!member(input, "on").is_boolean())
      return refused(InputOutcome::malformed, "on: true or false");
    // The page sends the application's name, but the session identifies a login item by its file.
    // The string test also ensures that "file" exists, which indexing a const JSON object by key
    // requires.
    for (const json& item : arrayOf(member(session, "loginItems"))) {
      if (member(item, "name") == *name && member(item, "file").is_string()) {
        return request({{"op", "loginItem.set"}, {"file", item["file"]}, {"enabled", input["on"]}});
      }
    }
    return refused(InputOutcome::unknownTarget, "no login item for " + *name);
  }
  return refused(InputOutcome::malformed, "unknown action: " + action);
}

// The ids accepted here are the ones sessionPanelOf puts in the control panel. They are fixed, so
// no session snapshot is needed to check them.
PageInput sessionInput(const json& input) {
  std::optional<std::string> element = stringField(input, "element");
  if (!element) return refused(InputOutcome::malformed, "a switch id is needed");
  const json& on = member(input, "on");
  const json& value = member(input, "value");
  if (*element == "hung" || *element == "pressFails") {
    if (!on.is_boolean()) return refused(InputOutcome::malformed, "on: true or false");
    // The switch id doubles as the key of the request, as in {"op": "fault", "hung": true}.
    return request({{"op", "fault"}, {*element, on}});
  }
  // Zero is allowed because it is the panel's "none" choice, whereas the copy rate below must be
  // greater than zero. Neither value has to be one of the options the panel lists.
  if (*element == "slow") {
    if (!value.is_number() || value.get<double>() < 0)
      return refused(InputOutcome::malformed, "a delay in seconds");
    return request({{"op", "fault"}, {"slow", value}});
  }
  if (*element == "copyRate") {
    if (!value.is_number() || value.get<double>() <= 0)
      return refused(InputOutcome::malformed, "bytes per second");
    return request({{"op", "copyRate"}, {"bytesPerSecond", value}});
  }
  if (*element == "finderQuit") return request({{"op", "finder.quit"}});
  if (*element == "finderLaunch") return request({{"op", "finder.launch"}});
  if (*element == "finderRelaunch") return request({{"op", "finder.relaunch"}});
  return refused(InputOutcome::unknownTarget, "unknown switch: " + *element);
}

// Only a localization the session lists is sent; the session checks again.
PageInput languageInput(const json& input, const json& session) {
  const json& value = member(input, "value");
  if (!value.is_string()) return refused(InputOutcome::malformed, "a language code is needed");
  const json& known = arrayOf(member(session, "languages"));
  if (std::find(known.begin(), known.end(), value) == known.end())
    return refused(InputOutcome::unknownTarget, "unknown language: " + value.get<std::string>());
  return request({{"op", "language"}, {"language", value}});
}

}  // namespace

// Checks are only as current as the `session` snapshot passed in. `local` changes only for an
// accepted "finder.select", "settings.open" or "settings.close".
PageInput translatePageInput(const json& input, const json& session, PageLocalState& local) {
  // Values travel on into requests (copied, compared, printed: all
  // recursive); the session takes no deeper ones either.
  if (!withinDepth(input, kMaxInputDepth))
    return refused(InputOutcome::malformed, "the input nests too deep");
  std::optional<std::string> action = stringField(input, "action");
  if (!action) return refused(InputOutcome::malformed, "an input needs an action");
  static const std::set<std::string> kToolkit = {"click", "tap", "toggle",  "choose",
                                                 "close", "key", "activate"};
  if (kToolkit.contains(*action)) return toolkitInput(*action, input, session);
  // rfind with position 0 tests for a prefix. An unknown action under a known prefix thus reaches
  // that family's handler, after the exact toolkit names have been tried.
  if (action->rfind("finder.", 0) == 0) return finderInput(*action, input, session, local);
  if (action->rfind("notification.", 0) == 0) return notificationInput(*action, input, session);
  if (action->rfind("settings.", 0) == 0) return settingsInput(*action, input, session, local);
  if (*action == "session.fault") return sessionInput(input);
  if (*action == "session.language") return languageInput(input, session);
  return refused(InputOutcome::malformed, "unknown action: " + *action);
}

// A reply without a true "ok" counts as a failure. The "unknown" flag separates a request the
// session did not recognise, reported as malformed, from any other refusal, reported as
// unknownTarget. Only an accepted reply is passed on whole.
InputVerdict verdictOfReply(const json& reply) {
  if (flagOf(member(reply, "ok"))) return {InputOutcome::accepted, {}, reply};
  std::string error = textOf(member(reply, "error"), "the session refused the input");
  return {flagOf(member(reply, "unknown")) ? InputOutcome::malformed : InputOutcome::unknownTarget,
          error,
          {}};
}

}  // namespace drovane
