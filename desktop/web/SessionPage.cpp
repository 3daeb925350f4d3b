/*
 * Turns a JSON snapshot of a session into the JSON state that a page draws, and turns the page's
 * inputs back into requests for that session. On the way out, pageStateOf calls one builder per
 * part of the desktop; on the way in, translatePageInput picks a handler by action, which looks up
 * its targets in the snapshot and returns a refusal, a request body or a note that local state
 * changed. The ids tie both directions together: window items, menu entries and prompts get
 * composed ids that the input handlers take apart again, so both sides must change together.
 * PageLocalState is the shared state, holding selections and the settings window; the input
 * handlers and followSettingsURL write it, and the next pageStateOf reads it.
 */
#include "desktop/web/SessionPage.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>

namespace drovane {

namespace {

using nlohmann::json;

// Looks up a key without ever throwing: a non-object or an absent key gives a shared null. Lookups
// can therefore be chained, as in member(member(session, "trust"), "prompts"), and only the last
// result needs a type check. The result is a reference into the caller's document, so it must not
// outlive that document.
const json& member(const json& object, const char* key) {
  static const json kNull;
  if (!object.is_object()) return kNull;
  auto found = object.find(key);
  return found == object.end() ? kNull : *found;
}

// Lets callers loop over a value of the wrong type: anything but an array gives a shared empty
// one, so the loop body does not run. Like member, it returns a reference and copies nothing.
const json& arrayOf(const json& value) {
  static const json kEmpty = json::array();
  return value.is_array() ? value : kEmpty;
}

// The fallback stands in only for a value that is not a string; an empty string is a string and is
// returned as it is.
std::string textOf(const json& value, std::string fallback = {}) {
  return value.is_string() ? value.get<std::string>() : std::move(fallback);
}

// Only a JSON true counts. A missing field, a number such as 1 or the string "true" all read as
// false.
bool flagOf(const json& value) { return value.is_boolean() && value.get<bool>(); }

// The toolkit's default screen, until snapshots carry the screen list.
const json kDefaultScreens = json::array({json::array({0, 0, 1512, 982})});
constexpr int kMenuBarHeight = 24;

// Two indexes over the same application list: notifications and prompts name an application by
// bundle, while screens and the frontmost application name it by process id.
struct Names {
  std::map<std::string, std::string> byBundle;
  std::map<std::int64_t, std::string> byPid;
};

// An application can enter both maps, one or neither, depending on which identifiers it carries.
// If two share an identifier, the later one in the list replaces the earlier.
Names applicationNames(const json& session) {
  Names names;
  for (const json& app : arrayOf(member(session, "applications"))) {
    std::string name = textOf(member(app, "name"));
    if (member(app, "bundleIdentifier").is_string()) {
      names.byBundle[member(app, "bundleIdentifier").get<std::string>()] = name;
    }
    if (member(app, "pid").is_number_integer())
      names.byPid[member(app, "pid").get<std::int64_t>()] = name;
  }
  return names;
}

// An application missing from the session's list is shown by its bundle identifier, so a banner or
// prompt still has a label.
std::string nameOfBundle(const Names& names, const std::string& bundle) {
  auto found = names.byBundle.find(bundle);
  return found == names.byBundle.end() ? bundle : found->second;
}

// With folder "Documents" and name "a.txt" this gives "Documents/a.txt"; with folder "." or an
// empty folder it gives just "a.txt". With a home path as the folder and "." as the name, it gives
// the home path unchanged, which is how browserWindow shows the home folder.
std::string joinPath(const std::string& folder, const std::string& name) {
  // The home's own folder is "."; the home itself is written without it.
  if (name.empty() || name == ".") return folder;
  return folder.empty() || folder == "." ? name : folder + "/" + name;
}

// itemPath undoes this by splitting at the first slash, so a window id must not contain one.
std::string itemId(const std::string& window, const std::string& name) {
  return window + "/" + name;
}

// A sheet button's answer: the last part of its id ("f1.conflict2.replace").
std::string answerOf(const std::string& buttonId) {
  // Searching from the end keeps the answer whole however many dots come before it:
  // "f1.conflict2.replace" gives "replace". An id without a dot is its own answer.
  std::size_t dot = buttonId.rfind('.');
  return dot == std::string::npos ? buttonId : buttonId.substr(dot + 1);
}

// Builds one row per operation that is marked as shown and has a string row id. The page sends
// that row id back to stop the operation, and finderInput finds the operation by it.
json progressRows(const json& finder) {
  json rows = json::array();
  for (const json& operation : arrayOf(member(finder, "operations"))) {
    if (!flagOf(member(operation, "rowShown")) || !member(operation, "row").is_string()) continue;
    const json& percent = member(operation, "percent");
    // The session counts in percent and the page in fractions, so 37 becomes 0.37. Without a
    // numeric percent the fraction is null, which keeps unknown progress distinct from 0. The stop
    // flag turns false only in the "stopping" stage; a missing stage leaves it true.
    rows.push_back({{"id", member(operation, "row")},
                    {"primary", textOf(member(operation, "primary"))},
                    {"secondary", member(operation, "secondary")},
                    {"fraction", percent.is_number() ? json(percent.get<double>() / 100) : json()},
                    {"stop", textOf(member(operation, "stage")) != "stopping"}});
  }
  return rows;
}

// Joins three sources: the item names from the snapshot, the kind and size of each from the
// reader, and the selection from the page's local state.
json browserWindow(const json& window, const std::string& home, const PageLocalState& local,
                   const HomeReader& reader) {
  const std::string id = textOf(member(window, "id"));
  const std::string folder = textOf(member(window, "folder"));
  json items = json::array();
  std::set<std::string> present;
  for (const json& name : arrayOf(member(window, "items"))) {
    if (!name.is_string()) continue;
    std::string itemName = name.get<std::string>();
    json item = {{"id", itemId(id, itemName)}, {"name", itemName}, {"kind", "file"}};
    // An unset facts reader and an item that the reader cannot find end the same way: the item
    // stays listed as a file without a size.
    if (std::optional<ItemFacts> fact =
            reader.facts ? reader.facts(joinPath(folder, itemName)) : std::nullopt) {
      item["kind"] = fact->folder ? "folder" : "file";
      if (fact->size) item["size"] = *fact->size;
    }
    // The id has to be recorded before the item is moved into the list on the next line.
    present.insert(item["id"]);
    items.push_back(std::move(item));
  }
  json selected = json::array();
  // Selected ids are filtered against the items just listed, so one that has left the folder is
  // not reported as selected. The stored selection itself is untouched, and an item that comes
  // back under the same name is selected again.
  if (auto chosen = local.selections.find(id); chosen != local.selections.end()) {
    for (const std::string& item : chosen->second) {
      if (present.contains(item)) selected.push_back(item);
    }
  }
  // The title falls back to the folder, or to "Home" when the folder is empty. The folder is given
  // as a full path when the session names its home and stays relative otherwise.
  return {{"id", id},
          {"kind", "browser"},
          {"title", textOf(member(window, "title"), folder.empty() ? "Home" : folder)},
          {"folder", home.empty() ? folder : joinPath(home, folder)},
          {"items", std::move(items)},
          {"selected", std::move(selected)}};
}

// Builds the Finder part: its windows in snapshot order, then the menus. Windows of a kind other
// than "progress" and "browser" are left out.
json finderOf(const json& session, const PageLocalState& local, const HomeReader& reader) {
  const json& finder = member(session, "finder");
  const std::string home = textOf(member(session, "home"));
  json windows = json::array();
  // The dialog belongs to the Finder as a whole in the snapshot, but the page shows it as a sheet
  // on the progress window. It is fetched before the loop because it also decides whether a closed
  // progress window appears.
  const json& dialog = member(finder, "dialog");
  for (const json& window : arrayOf(member(finder, "windows"))) {
    const std::string kind = textOf(member(window, "kind"));
    if (kind == "progress") {
      // A closed progress window still answers Accessibility but is not on
      // screen; a conflict sheet brings it out.
      if (!flagOf(member(window, "open")) && !dialog.is_object()) continue;
      json progress = {{"id", member(window, "id")},
                       {"kind", "progress"},
                       {"title", textOf(member(window, "title"))},
                       {"rows", progressRows(finder)}};
      if (dialog.is_object()) {
        json buttons = json::array();
        for (const json& button : arrayOf(member(dialog, "buttons"))) {
          // The default button is recognised by the last part of its id, not by its title, which
          // may be in another language. "f1.conflict2.replace" is the default.
          buttons.push_back({{"id", member(button, "id")},
                             {"title", textOf(member(button, "title"))},
                             {"default", answerOf(textOf(member(button, "id"))) == "replace"}});
        }
        progress["sheet"] = {{"id", member(dialog, "id")},
                             {"text", textOf(member(dialog, "message"))},
                             {"buttons", std::move(buttons)}};
      }
      windows.push_back(std::move(progress));
    } else if (kind == "browser") {
      windows.push_back(browserWindow(window, home, local, reader));
    }
  }
  const json& undo = member(finder, "undo");
  const json& showProgress = member(finder, "showProgress");
  json go = json::array();
  // Without a folders reader the Go menu is still present but empty.
  for (const std::string& folder : reader.folders ? reader.folders() : std::vector<std::string>{}) {
    // finderInput recognises the "go:" prefix and sends the rest as the folder to open, so
    // "go:Documents" opens "Documents". A change to the prefix must be made in both places.
    go.push_back({{"id", "go:" + folder}, {"title", folder}, {"enabled", true}});
  }
  // The fixed ids here are the ones that finderInput compares against for finder.menu. Titles come
  // from the session where it supplies them, with English fallbacks, so code must match on the ids
  // and not on the titles.
  json menus = json::array(
      {{{"id", "menu-go"}, {"title", "Go"}, {"items", std::move(go)}},
       {{"id", "menu-edit"},
        {"title", "Edit"},
        {"items", json::array({{{"id", "edit-undo"},
                                {"title", textOf(member(undo, "title"), "Undo")},
                                {"enabled", flagOf(member(undo, "enabled"))}},
                               {{"id", "edit-redo"},
                                {"title", textOf(member(finder, "redo"), "Redo")},
                                {"enabled", false}}})}},
       {{"id", "menu-window"},
        {"title", "Window"},
        {"items", json::array({{{"id", "window-progress"},
                                {"title", textOf(member(showProgress, "title"), "Progress")},
                                {"enabled", flagOf(member(showProgress, "enabled"))}}})}}});
  return {{"running", flagOf(member(finder, "running"))},
          {"pid", member(finder, "pid")},
          {"home", home},
          {"language", member(finder, "language")},
          {"windows", std::move(windows)},
          {"menus", std::move(menus)}};
}

// Splits the session's notification state into banners, delivered notifications and waiting
// prompts. The prompts combine two lists, since the accessibility ones are kept under "trust".
json notificationsOf(const json& session, const Names& names) {
  const json& centre = member(session, "notifications");
  json banners = json::array();
  json delivered = json::array();
  for (const json& notification : arrayOf(member(centre, "delivered"))) {
    json shown = {{"id", member(notification, "id")},
                  {"app", nameOfBundle(names, textOf(member(notification, "bundleIdentifier")))},
                  {"title", textOf(member(notification, "title"))},
                  {"body", textOf(member(notification, "body"))}};
    // A notification with a banner belongs to both lists. The banner takes a copy first because
    // the next line moves the object away.
    if (flagOf(member(notification, "banner"))) banners.push_back(shown);
    delivered.push_back(std::move(shown));
  }
  json prompts = json::array();
  // Each prompt id is its kind, a colon and the bundle, such as "accessibility:org.example.tool".
  // notificationInput splits it at the first colon to find which list the prompt came from, so a
  // kind must not contain a colon.
  auto addPrompts = [&](const json& list, const char* kind) {
    for (const json& bundle : arrayOf(list)) {
      if (!bundle.is_string()) continue;
      prompts.push_back({{"id", std::string(kind) + ":" + bundle.get<std::string>()},
                         {"kind", kind},
                         {"app", nameOfBundle(names, bundle.get<std::string>())}});
    }
  };
  addPrompts(member(member(session, "trust"), "prompts"), "accessibility");
  addPrompts(member(centre, "prompts"), "notifications");
  return {{"banners", std::move(banners)},
          {"delivered", std::move(delivered)},
          {"prompts", std::move(prompts)}};
}

// Lists the applications with their permissions, and takes whether the window is open and on which
// pane from local state. Applications marked as simulated are left out.
json systemSettingsOf(const json& session, const PageLocalState& local) {
  std::set<std::string> trusted;
  for (const json& bundle : arrayOf(member(member(session, "trust"), "trusted"))) {
    if (bundle.is_string()) trusted.insert(bundle.get<std::string>());
  }
  const json& authorization = member(member(session, "notifications"), "authorization");
  json apps = json::array();
  for (const json& app : arrayOf(member(session, "applications"))) {
    if (flagOf(member(app, "simulated"))) continue;
    const std::string bundle = textOf(member(app, "bundleIdentifier"));
    const std::string name = textOf(member(app, "name"), bundle);
    // An application absent from the authorization table is reported as "notDetermined", and one
    // absent from the trusted list as not trusted.
    json entry = {
        {"name", name},
        {"trusted", trusted.contains(bundle)},
        {"notifications", textOf(member(authorization, bundle.c_str()), "notDetermined")}};
    for (const json& item : arrayOf(member(session, "loginItems"))) {
      // Login items are tied to applications by name. An application without a login item gets no
      // "loginItem" field at all, which differs from "requiresApproval", given to an item that
      // exists but is not enabled. If several items share the name, the last one decides.
      if (textOf(member(item, "name")) == name) {
        entry["loginItem"] = flagOf(member(item, "enabled")) ? "enabled" : "requiresApproval";
      }
    }
    apps.push_back(std::move(entry));
  }
  return {{"open", local.settingsOpen}, {"pane", local.settingsPane}, {"apps", std::move(apps)}};
}

// The picker's names for the sample localizations; any other code is
// listed by itself.
std::string languageName(const std::string& code) {
  static const std::map<std::string, std::string> kNames = {{"ar", "العربية"},  {"de", "Deutsch"},
                                                            {"en", "English"},  {"es", "Español"},
                                                            {"fr", "Français"}, {"ja", "日本語"}};
  auto found = kNames.find(code);
  return found == kNames.end() ? code : found->second;
}

// Builds the panel that controls the session itself: its language, the Finder faults and the copy
// rate. The ids in the fault list are the ones sessionInput accepts, so a new switch needs a
// branch there too.
json sessionPanelOf(const json& session) {
  const json& faults = member(member(session, "finder"), "faults");
  // A missing or non-numeric delay reads as 0, which matches the "none" option.
  const double slow = member(faults, "slow").is_number() ? member(faults, "slow").get<double>() : 0;
  const double rate =
      member(session, "copyRate").is_number() ? member(session, "copyRate").get<double>() : 0;
  json slowOptions = json::array();
  for (auto [label, value] : std::array<std::pair<const char*, double>, 4>{
           {{"none", 0}, {"50 ms", 0.05}, {"0.5 s", 0.5}, {"3 s (past the timeout)", 3}}}) {
    slowOptions.push_back({{"label", label}, {"value", value}});
  }
  json rateOptions = json::array();
  for (auto [label, value] : std::array<std::pair<const char*, double>, 4>{
           {{"10 MB/s", 10e6}, {"40 MB/s", 40e6}, {"200 MB/s", 200e6}, {"1 GB/s", 1e9}}}) {
    rateOptions.push_back({{"label", label}, {"value", value}});
  }
  // The current rate must be among the options for the page to show it as chosen, so an unlisted
  // rate is added at the end. A rate of 25e6 adds "25 MB/s". The label drops fractions, so 2.5e6
  // reads "2 MB/s", while the value keeps the exact rate.
  if (std::none_of(rateOptions.begin(), rateOptions.end(),
                   [&](const json& option) { return option["value"] == rate; })) {
    rateOptions.push_back(
        {{"label", std::to_string(static_cast<long long>(rate / 1e6)) + " MB/s"}, {"value", rate}});
  }
  json languages = json::array();
  for (const json& code : arrayOf(member(session, "languages"))) {
    if (code.is_string()) languages.push_back({{"code", code}, {"name", languageName(code)}});
  }
  return {
      {"language", member(session, "language")},
      {"languages", std::move(languages)},
      {"faults",
       json::array(
           {{{"id", "hung"}, {"label", "Finder hung"}, {"on", flagOf(member(faults, "hung"))}},
            {{"id", "pressFails"},
             {"label", "Stop press reports failure"},
             {"on", flagOf(member(faults, "pressFails"))}},
            {{"id", "slow"}, {"label", "Slow answers"}, {"value", slow}, {"options", slowOptions}},
            {{"id", "copyRate"}, {"label", "Copy rate"}, {"value", rate}, {"options", rateOptions}},
            {{"id", "finderQuit"}, {"label", "Quit Finder"}, {"kind", "action"}},
            {{"id", "finderLaunch"}, {"label", "Launch Finder"}, {"kind", "action"}},
            {{"id", "finderRelaunch"}, {"label", "Relaunch Finder"}, {"kind", "action"}}})}};
}

// --- input ---------------------------------------------------------------

PageInput refused(InputOutcome outcome, std::string message) {
  // One of three builders, each of which fills in one kind of result and leaves the rest of
  // PageInput at its defaults: a refusal with its message, a request body, or a local change.
  // Handlers return through these, so a result is one kind only.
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

// Used when an input is settled within PageLocalState and the session has nothing to do.
PageInput localChange() {
  PageInput input;
  input.localChanged = true;
  return input;
}

// A missing field and one of the wrong type both give nullopt, so a handler refuses them alike. An
// empty string passes and is left to the later lookup.
std::optional<std::string> stringField(const json& input, const char* key) {
  const json& value = member(input, key);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

// Returns a pointer into the given list, valid only while the snapshot lives unchanged. Entries
// without an id cannot match, since null never equals a string, and a list that is not an array
// gives nullptr.
const json* findById(const json& list, const std::string& id) {
  for (const json& entry : arrayOf(list)) {
    if (member(entry, "id") == id) return &entry;
  }
  return nullptr;
}

// Searches the view tree depth first, the view itself before its children. Anything that is not an
// object counts as an empty tree, so a window without content contains no element.
bool containsElement(const json& view, const std::string& id) {
  if (view.is_object()) {
    if (member(view, "id") == id) return true;
    for (const json& child : arrayOf(member(view, "children"))) {
      if (containsElement(child, id)) return true;
    }
  }
  return false;
}

// Goes through the tree in the same order as containsElement, so a tappable container wins over
// the tappable views inside it. The id is required to be a string here because toolkitInput reads
// it as one without checking again.
const json* firstTappable(const json& view) {
  if (!view.is_object()) return nullptr;
  if (flagOf(member(view, "tappable")) && member(view, "id").is_string()) return &view;
  for (const json& child : arrayOf(member(view, "children"))) {
    if (const json* found = firstTappable(child)) return found;
  }
  return nullptr;
}

const json* appScreen(const json& session, const json& pid) {
  // Without this check a missing pid, which reads as null, would equal the null of an entry that
  // has no pid and pick that entry's screen.
  if (!pid.is_number_integer()) return nullptr;
  for (const json& entry : arrayOf(member(session, "screens"))) {
    // A matching entry that has no "screen" gives a pointer to the shared null, not nullptr. The
    // lookups for status items and windows then find nothing, and the input is refused there.
    if (member(entry, "pid") == pid) return &member(entry, "screen");
  }
  return nullptr;
}

// Handles inputs aimed at an application's own windows and status items. The target is narrowed
// step by step, from application to window to element, and each step refuses before the next
// relies on it.
PageInput toolkitInput(const std::string& action, const json& input, const json& session) {
  const json& pid = member(input, "app");
  const json* screen = appScreen(session, pid);
  if (!screen) return refused(InputOutcome::unknownTarget, "unknown application");
  // Status items belong to no window, so a click is settled before a window id is asked for.
  if (action == "click") {
    const json& index = member(input, "index");
    // The sign is tested before the index is read as an unsigned size; otherwise -1 would turn
    // into a huge number. With two status items, 0 and 1 pass and 2 is refused.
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
  // Wraps an event in the envelope shared by all window inputs, with the pid saying which
  // application receives it.
  auto send = [&](json event) {
    return request({{"op", "input"}, {"pid", pid}, {"input", std::move(event)}});
  };
  if (action == "close") {
    // A transient popover closes when its application loses the click.
    if (textOf(member(*window, "kind")) == "popover") return send("deactivate");
    // The close event carries the window's title and not its id, so a window without a title
    // cannot be closed this way.
    const json& title = member(*window, "title");
    if (!title.is_string())
      return refused(InputOutcome::unknownTarget, "the window has no title to close it by");
    return send({{"close", title}});
  }
  // Return goes to the application without an element, so it is handled before the element checks.
  if (action == "key") {
    if (member(input, "key") != "return")
      return refused(InputOutcome::malformed, "only Return is sent");
    return send({{"key", "return"}});
  }
  std::optional<std::string> element = stringField(input, "element");
  const json& content = member(*window, "content");
  // Only a tap may leave out its element; it then goes to the first tappable view in the window.
  // Toggles and choices have no such default, because their value is meant for one particular
  // control.
  if (!element) {
    if (action != "tap") return refused(InputOutcome::malformed, "an element id is needed");
    const json* tappable = firstTappable(content);
    if (!tappable) return refused(InputOutcome::unknownTarget, "nothing to tap in " + *windowId);
    element = member(*tappable, "id").get<std::string>();
  }
  if (!containsElement(content, *element)) {
    return refused(InputOutcome::unknownTarget, "unknown element: " + *element);
  }
  if (action == "tap") return send({{"tap", *element}});
  if (action == "toggle") {
    const json& on = member(input, "on");
    if (!on.is_boolean())
      return refused(InputOutcome::malformed, "a toggle needs on: true or false");
    // The event maps the element id to its new state, so switching on "wifi" sends {"toggle":
    // {"wifi": true}}.
    return send({{"toggle", {{*element, on}}}});
  }
  if (action == "choose") {
    // The value may be of any JSON type, so only its presence is checked. The check also has to
    // come before input["value"], since reading an absent key from a const object this way is not
    // allowed.
    if (!input.contains("value")) return refused(InputOutcome::malformed, "a choice needs a value");
    return send({{"choose", {{*element, input["value"]}}}});
  }
  return refused(InputOutcome::malformed, "unknown action: " + action);
}

// Matches on the kind as well as the id, so the progress window cannot serve as the source or
// destination of a copy.
const json* browserById(const json& finder, const std::string& id) {
  for (const json& window : arrayOf(member(finder, "windows"))) {
    if (member(window, "id") == id && member(window, "kind") == "browser") return &window;
  }
  return nullptr;
}

// The path, relative to the home, of an item id ("<window>/<name>").
std::optional<std::string> itemPath(const json& finder, const std::string& id,
                                    std::string* windowOut = nullptr) {
  // Splits at the first slash, the one that itemId put in. For "w1/a.txt" in a window on
  // "Documents" the result is "Documents/a.txt".
  std::size_t slash = id.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const json* window = browserById(finder, id.substr(0, slash));
  if (!window) return std::nullopt;
  const std::string name = id.substr(slash + 1);
  const json& names = arrayOf(member(*window, "items"));
  // The name must be one that the window lists at the moment, so an id from an earlier snapshot is
  // refused once its item is gone.
  if (std::find(names.begin(), names.end(), json(name)) == names.end()) return std::nullopt;
  // The window id is handed back only on success; after a failure the caller's string is
  // unchanged.
  if (windowOut) *windowOut = id.substr(0, slash);
  return joinPath(textOf(member(*window, "folder")), name);
}

// Handles the "finder." actions. Selecting changes only the local state, while the others become
// requests to the session.
PageInput finderInput(const std::string& action, const json& input, const json& session,
                      PageLocalState& local) {
  const json& finder = member(session, "finder");
  if (!flagOf(member(finder, "running")))
    return refused(InputOutcome::unavailable, "Finder is not running");
  // Copy and select share the checks on the window and its items, and part only after the whole
  // list has passed.
  if (action == "finder.copy" || action == "finder.select") {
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
      // All items must come from the window named in the input. One unknown or foreign item
      // refuses the whole input, so no partial copy is sent and no partial selection is stored.
      if (!path || owner != *window)
        return refused(InputOutcome::unknownTarget, "unknown item: " + item.get<std::string>());
      ids.push_back(item.get<std::string>());
      sources.push_back(*path);
    }
    if (action == "finder.select") {
      // The new list replaces the old one, so an empty list clears the window's selection. That is
      // why the test for an empty list comes after this branch and applies only to copying.
      local.selections[*window] = std::move(ids);
      return localChange();
    }
    if (sources.empty()) return refused(InputOutcome::malformed, "nothing to copy");
    std::optional<std::string> destination = stringField(input, "destination");
    if (!destination) return refused(InputOutcome::malformed, "a destination is needed");
    std::string folder;
    // A destination may be a browser window, meaning the folder it shows, or an item id, meaning
    // that item's path. The window lookup comes first.
    if (const json* target = browserById(finder, *destination)) {
      folder = textOf(member(*target, "folder"));
    } else if (std::optional<std::string> path = itemPath(finder, *destination)) {
      folder = *path;
    } else {
      return refused(InputOutcome::unknownTarget, "unknown destination: " + *destination);
    }
    // Sources and destination are relative to the home. A window on the home may have an empty
    // folder, which is sent as "." so that the destination is never blank.
    return request({{"op", "copy"},
                    {"sources", std::move(sources)},
                    {"destination", folder.empty() ? "." : folder}});
  }
  if (action == "finder.open") {
    std::optional<std::string> item = stringField(input, "item");
    std::optional<std::string> path = item ? itemPath(finder, *item) : std::nullopt;
    if (!path) return refused(InputOutcome::unknownTarget, "unknown item");
    return request({{"op", "browser.open"}, {"folder", *path}});
  }
  if (action == "finder.stop") {
    std::optional<std::string> row = stringField(input, "row");
    if (!row) return refused(InputOutcome::malformed, "a row id is needed");
    for (const json& operation : arrayOf(member(finder, "operations"))) {
      // The page knows an operation by its row id, but the session stops it by number, so a row
      // whose operation has no integer number cannot be stopped.
      if (member(operation, "row") == *row && member(operation, "number").is_number_integer()) {
        return request({{"op", "stop"}, {"operation", member(operation, "number")}});
      }
    }
    return refused(InputOutcome::unknownTarget, "unknown row: " + *row);
  }
  if (action == "finder.sheet") {
    std::optional<std::string> button = stringField(input, "element");
    const json& dialog = member(finder, "dialog");
    if (!button) return refused(InputOutcome::malformed, "a button id is needed");
    // With no dialog open the button list is empty, so a late press on a sheet that has already
    // gone is refused here.
    if (!findById(member(dialog, "buttons"), *button))
      return refused(InputOutcome::unknownTarget, "unknown button: " + *button);
    // Only the answer is sent, not the button id: "f1.conflict2.replace" sends "replace".
    return request({{"op", "dialog"}, {"answer", answerOf(*button)}});
  }
  if (action == "finder.menu") {
    std::optional<std::string> item = stringField(input, "element");
    if (item == "window-progress") return request({{"op", "progressWindow"}, {"show", true}});
    // The length test refuses a bare "go:", which would name no folder. Calling rfind with
    // position 0 tests for the prefix without searching the rest of the string.
    if (item && item->rfind("go:", 0) == 0 && item->size() > 3) {
      // The session confines the folder to its home.
      return request({{"op", "browser.open"}, {"folder", item->substr(3)}});
    }
    if (item == "edit-undo" || item == "edit-redo") {
      return refused(InputOutcome::unknownTarget, "this session's Finder does not undo");
    }
    return refused(InputOutcome::unknownTarget, "unknown menu item");
  }
  if (action == "finder.close") {
    std::optional<std::string> window = stringField(input, "window");
    if (!window) return refused(InputOutcome::malformed, "a window id is needed");
    for (const json& each : arrayOf(member(finder, "windows"))) {
      if (member(each, "id") != *window) continue;
      // The progress window is hidden by its own request, which needs no window id. Other windows
      // are closed by id.
      if (member(each, "kind") == "progress")
        return request({{"op", "progressWindow"}, {"show", false}});
      return request({{"op", "browser.close"}, {"window", *window}});
    }
    return refused(InputOutcome::unknownTarget, "unknown window: " + *window);
  }
  return refused(InputOutcome::malformed, "unknown action: " + action);
}

// The reverse of the bundle-to-name lookup, needed because the settings list that the page
// receives holds only names. If two applications share a name, the first with a bundle identifier
// is used.
std::optional<std::string> bundleOfName(const json& session, const std::string& name) {
  for (const json& app : arrayOf(member(session, "applications"))) {
    if (member(app, "name") == name && member(app, "bundleIdentifier").is_string()) {
      return member(app, "bundleIdentifier").get<std::string>();
    }
  }
  return std::nullopt;
}

// Answers permission prompts and responds to delivered notifications. The "element" field carries
// a prompt id in the first case and a notification id in the second.
PageInput notificationInput(const std::string& action, const json& input, const json& session) {
  std::optional<std::string> element = stringField(input, "element");
  if (!element) return refused(InputOutcome::malformed, "an id is needed");
  const json& centre = member(session, "notifications");
  if (action == "notification.prompt") {
    const json& answer = member(input, "answer");
    if (answer != "allow" && answer != "deny")
      return refused(InputOutcome::malformed, "answer allow or deny");
    // For "notifications:org.example.tool" the kind is "notifications" and the bundle the rest.
    // Without a colon, substr(0, npos) makes the whole id the kind and the bundle is left empty.
    std::size_t colon = element->find(':');
    std::string kind = element->substr(0, colon);
    std::string bundle = colon == std::string::npos ? "" : element->substr(colon + 1);
    // The kind selects the list in which the bundle must still be waiting, so a prompt that has
    // been answered cannot be answered again. An unknown kind selects the shared null, which reads
    // as an empty list and ends in the refusal below.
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
  // Opening a notification is sent as its "default" action; the other notification actions that
  // reach this point are sent as "dismiss".
  return request({{"op", "notification.respond"},
                  {"id", *element},
                  {"action", action == "notification.open" ? "default" : "dismiss"}});
}

// Opening and closing the settings window touches only local state, so both are handled before an
// application is asked for. The remaining actions change a permission or login item and need a
// known application.
PageInput settingsInput(const std::string& action, const json& input, const json& session,
                        PageLocalState& local) {
  if (action == "settings.open") {
    std::optional<std::string> pane = stringField(input, "pane");
    // An empty optional differs from all three names, so a missing pane is refused here as well
    // and *pane can be read below.
    if (pane != "accessibility" && pane != "notifications" && pane != "loginItems") {
      return refused(InputOutcome::unknownTarget, "unknown pane");
    }
    local.settingsOpen = true;
    local.settingsPane = *pane;
    return localChange();
  }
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
    for (const json& item : arrayOf(member(session, "loginItems"))) {
      // The session switches a login item by its file, so an item without one is passed over. The
      // check also makes sure that the key exists before item["file"] reads it.
      if (member(item, "name") == *name && member(item, "file").is_string()) {
        return request({{"op", "loginItem.set"}, {"file", item["file"]}, {"enabled", input["on"]}});
      }
    }
    return refused(InputOutcome::unknownTarget, "no login item for " + *name);
  }
  return refused(InputOutcome::malformed, "unknown action: " + action);
}

// Takes the ids from the panel that sessionPanelOf builds. The numeric settings have different
// lower limits: a delay of 0 is valid and means none, while a copy rate must be above 0.
PageInput sessionInput(const json& input) {
  std::optional<std::string> element = stringField(input, "element");
  if (!element) return refused(InputOutcome::malformed, "a switch id is needed");
  const json& on = member(input, "on");
  const json& value = member(input, "value");
  if (*element == "hung" || *element == "pressFails") {
    if (!on.is_boolean()) return refused(InputOutcome::malformed, "on: true or false");
    // The element id doubles as the key of the fault, so "hung" sends {"op": "fault", "hung":
    // true}. Renaming the id in the panel would change the request too.
    return request({{"op", "fault"}, {*element, on}});
  }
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

// The session's displays as the page lays them out; the default screen when
// the list is missing or any entry is not four finite numbers with a size.
json displaysOf(const json& session) {
  const json& displays = member(session, "displays");
  if (!displays.is_array() || displays.empty()) return kDefaultScreens;
  for (const json& frame : displays) {
    // The length has to be checked first, because the size test below reads frame[2] and frame[3]
    // directly.
    if (!frame.is_array() || frame.size() != 4) return kDefaultScreens;
    for (const json& number : frame) {
      if (!number.is_number() || !std::isfinite(number.get<double>())) return kDefaultScreens;
    }
    if (frame[2].get<double>() <= 0 || frame[3].get<double>() <= 0) return kDefaultScreens;
  }
  return displays;
}

}  // namespace

// Supplies file facts and folder names from a real directory. Both functions hold their own copy
// of the path, so the reader stays usable after the caller's path is gone. They read the disk on
// each call and cache nothing.
HomeReader homeReaderOf(std::filesystem::path home) {
  HomeReader reader;
  reader.facts = [home](const std::string& relative) -> std::optional<ItemFacts> {
    struct stat status {};
    // lstat looks at a link itself and does not follow it, so a link to a folder is reported as
    // not being a folder, in line with the Go menu below.
    if (::lstat((home / relative).c_str(), &status) != 0) return std::nullopt;
    ItemFacts facts;
    facts.folder = S_ISDIR(status.st_mode);
    // Only regular files get a size; for folders, links and other entries it stays unset.
    if (S_ISREG(status.st_mode)) facts.size = static_cast<std::uint64_t>(status.st_size);
    return facts;
  };
  reader.folders = [home] {
    std::vector<std::string> folders;
    std::error_code error;
    // The error_code overloads keep a failing directory read from throwing. A home that cannot be
    // opened gives an empty list, and a failure while advancing ends the loop with the folders
    // found so far.
    for (std::filesystem::directory_iterator it(home, error), end; !error && it != end;
         it.increment(error)) {
      // is_directory follows links, so the separate link test is what keeps linked folders out.
      // Names that start with a dot are skipped.
      if (it->is_directory(error) && !it->is_symlink(error) &&
          it->path().filename().string()[0] != '.') {
        folders.push_back(it->path().filename().string());
      }
    }
    // Directory iteration has no defined order, so sorting keeps the menu the same from one call
    // to the next. The comparison is by byte, which puts "Zoo" before "apple".
    std::sort(folders.begin(), folders.end());
    return folders;
  };
  return reader;
}

// Builds the whole page state afresh from the snapshot and changes neither the snapshot nor the
// local state. The name maps are built once and shared by the parts that need them.
json pageStateOf(const json& session, const PageLocalState& local, const HomeReader& reader) {
  const Names names = applicationNames(session);
  json apps = json::array();
  // "screens" means two things here: in the page state it is the list of displays, while in the
  // session it holds one entry per application with what that application shows.
  json screens = displaysOf(session);
  for (const json& entry : arrayOf(member(session, "screens"))) {
    const json& pid = member(entry, "pid");
    // The bundle identifier is only a starting value; a name found by pid replaces it.
    std::string name = textOf(member(entry, "bundleIdentifier"));
    if (pid.is_number_integer()) {
      if (auto found = names.byPid.find(pid.get<std::int64_t>()); found != names.byPid.end())
        name = found->second;
    }
    const json& screen = member(entry, "screen");
    apps.push_back({{"name", name}, {"pid", pid}, {"screen", screen}});
  }
  // A frontmost pid that is missing or belongs to no listed application ends up as null, as does
  // an application with an empty name.
  std::string frontmost;
  if (member(session, "frontmost").is_number_integer()) {
    auto found = names.byPid.find(member(session, "frontmost").get<std::int64_t>());
    if (found != names.byPid.end()) frontmost = found->second;
  }
  return {{"screens", std::move(screens)},
          {"menuBarHeight", kMenuBarHeight},
          {"frontmost", frontmost.empty() ? json() : json(frontmost)},
          {"apps", std::move(apps)},
          {"finder", finderOf(session, local, reader)},
          {"notifications", notificationsOf(session, names)},
          {"systemSettings", systemSettingsOf(session, local)},
          {"session", sessionPanelOf(session)}};
}

// Opens the settings window when the session asks for a System Settings URL. It acts on a change
// of URL and not on its presence, so it has to see the successive snapshots with the same
// PageLocalState.
void followSettingsURL(const json& session, PageLocalState& local) {
  const json& url = member(member(session, "systemSettings"), "url");
  std::optional<std::string> now =
      url.is_string() ? std::optional(url.get<std::string>()) : std::nullopt;
  // Without this test, a settings window that the user had closed would open again with each
  // snapshot that still carries the old URL.
  if (now == local.lastSettingsURL) return;
  local.lastSettingsURL = now;
  // When the URL goes away the window stays as it is. The stored value has been cleared by then,
  // so the same URL arriving later counts as new and opens the window again.
  if (!now) return;
  local.settingsOpen = true;
  // The pane is picked by a fragment of the URL, with the first match winning. A URL that matches
  // none still opens the window, on the pane shown last.
  if (now->find("Privacy_Accessibility") != std::string::npos) {
    local.settingsPane = "accessibility";
  } else if (now->find("otifications") != std::string::npos) {
    local.settingsPane = "notifications";
  } else if (now->find("LoginItems") != std::string::npos) {
    local.settingsPane = "loginItems";
  }
}

// Single entry point for page inputs. The session is only read here; an accepted input gives a
// request body for the caller to send, or has already changed the local state.
PageInput translatePageInput(const json& input, const json& session, PageLocalState& local) {
  std::optional<std::string> action = stringField(input, "action");
  // This also establishes that the input is an object, since only an object can have an action.
  // The handlers rely on that when they index the input directly.
  if (!action) return refused(InputOutcome::malformed, "an input needs an action");
  static const std::set<std::string> kToolkit = {"click",  "tap",   "toggle",
                                                 "choose", "close", "key"};
  // Toolkit actions are bare words matched exactly, while the other groups are told apart by the
  // prefix before the dot, so "close" and "finder.close" cannot be confused.
  if (kToolkit.contains(*action)) return toolkitInput(*action, input, session);
  if (action->rfind("finder.", 0) == 0) return finderInput(*action, input, session, local);
  if (action->rfind("notification.", 0) == 0) return notificationInput(*action, input, session);
  if (action->rfind("settings.", 0) == 0) return settingsInput(*action, input, session, local);
  if (*action == "session.fault") return sessionInput(input);
  if (*action == "session.language") return languageInput(input, session);
  return refused(InputOutcome::malformed, "unknown action: " + *action);
}

// Reads the session's reply to a request. Only a true "ok" counts as accepted, and only then is
// the reply passed on. A reply marked "unknown" becomes malformed and any other failure
// unknownTarget, with a general message when the session gives none.
InputVerdict verdictOfReply(const json& reply) {
  if (flagOf(member(reply, "ok"))) return {InputOutcome::accepted, {}, reply};
  std::string error = textOf(member(reply, "error"), "the session refused the input");
  return {flagOf(member(reply, "unknown")) ? InputOutcome::malformed : InputOutcome::unknownTarget,
          error,
          {}};
}

}  // namespace drovane
