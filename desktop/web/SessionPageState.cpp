/*
 * Builds the JSON the page draws from, combining the session snapshot, the page's own
 * PageLocalState and what HomeReader finds on disk. pageStateOf is the entry point: it indexes
 * application names first, then lets one helper assemble each section. Item, prompt and Go menu
 * ids are composed here in the form that SessionPageInput.cpp later takes apart, so the two must
 * change together. followSettingsURL is the one function here that modifies PageLocalState, and it
 * has to run before pageStateOf for a new URL to show in that state.
 */
#include "desktop/web/SessionPageState.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>

#include "desktop/web/PageJSON.h"

namespace drovane {

namespace {

using namespace page;

// The toolkit's default screen, until snapshots carry the screen list.
const json kDefaultScreens = json::array({json::array({0, 0, 1512, 982})});
constexpr int kMenuBarHeight = 24;

// Two indexes over the same applications, because screens and the frontmost application are given
// by pid while notifications and prompts are given by bundle identifier.
struct Names {
  std::map<std::string, std::string> byBundle;
  std::map<std::int64_t, std::string> byPid;
};

// An application lacking a bundle identifier or a pid is entered only in the other map. If a key
// repeats, the later application's name replaces the earlier one.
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

// Falls back to the identifier itself, so a notification from an application that is not listed
// still shows where it came from.
std::string nameOfBundle(const Names& names, const std::string& bundle) {
  auto found = names.byBundle.find(bundle);
  return found == names.byBundle.end() ? bundle : found->second;
}

json progressRows(const json& finder) {
  json rows = json::array();
  for (const json& operation : arrayOf(member(finder, "operations"))) {
    // A row needs a string id because finderStop finds the operation to stop by that id.
    if (!flagOf(member(operation, "rowShown")) || !member(operation, "row").is_string()) continue;
    // The session counts in percent and the page in fractions: 45 becomes 0.45. Without a number
    // the fraction is null, which the page can tell apart from 0. The stop button is offered until
    // the stage is "stopping".
    const json& percent = member(operation, "percent");
    rows.push_back({{"id", member(operation, "row")},
                    {"primary", textOf(member(operation, "primary"))},
                    {"secondary", member(operation, "secondary")},
                    {"fraction", percent.is_number() ? json(percent.get<double>() / 100) : json()},
                    {"stop", textOf(member(operation, "stage")) != "stopping"}});
  }
  return rows;
}

// A Finder window's frame, when the session gives a sound one (four finite
// numbers, a size); the page places a window without one itself.
void copyFrame(const json& window, json& shown) {
  // On any failed check `shown` is left without a "frame" key. The position may be negative, but
  // width and height must be above zero, so [0, 0, 800, 0] is dropped.
  const json& frame = member(window, "frame");
  if (!frame.is_array() || frame.size() != 4) return;
  for (const json& number : frame) {
    // The type has to be tested before get<double>(), which throws for a value that is not a
    // number.
    if (!number.is_number() || !std::isfinite(number.get<double>())) return;
  }
  if (frame[2].get<double>() <= 0 || frame[3].get<double>() <= 0) return;
  shown["frame"] = frame;
}

// Merges three sources: the item names from the session, kind and size from the reader, and the
// selection from the page's local state.
json browserWindow(const json& window, const std::string& home, const PageLocalState& local,
                   const HomeReader& reader) {
  const std::string id = textOf(member(window, "id"));
  const std::string folder = textOf(member(window, "folder"));
  json items = json::array();
  // Ids of the items listed now, used below to filter the stored selection.
  std::set<std::string> present;
  for (const json& name : arrayOf(member(window, "items"))) {
    if (!name.is_string()) continue;
    std::string itemName = name.get<std::string>();
    // The name as Finder shows it; the id keeps the real one for operations.
    json item = {{"id", itemId(id, itemName)}, {"name", shownName(itemName)}, {"kind", "file"}};
    // The reader may have no `facts` callback, and a lookup may find nothing, for instance when
    // the item has just gone. The item is then still listed, as a file without a size.
    if (std::optional<ItemFacts> fact =
            reader.facts ? reader.facts(joinPath(folder, itemName)) : std::nullopt) {
      item["kind"] = fact->folder ? "folder" : "file";
      if (fact->size) item["size"] = *fact->size;
    }
    // Must come before the push_back, which moves `item` away and its id with it.
    present.insert(item["id"]);
    items.push_back(std::move(item));
  }
  json selected = json::array();
  // The stored selection may name items that have since disappeared. They are left out of the
  // result but stay in `local`, so an item that returns under the same name is shown selected
  // again.
  if (auto chosen = local.selections.find(id); chosen != local.selections.end()) {
    for (const std::string& item : chosen->second) {
      if (present.contains(item)) selected.push_back(item);
    }
  }
  // The session gives the folder relative to the home. An empty one is the home itself, hence the
  // title "Home" when the session supplies none.
  json shown = {{"id", id},
                {"kind", "browser"},
                {"title", textOf(member(window, "title"), folder.empty() ? "Home" : folder)},
                {"folder", home.empty() ? folder : joinPath(home, folder)},
                {"items", std::move(items)},
                {"selected", std::move(selected)}};
  copyFrame(window, shown);
  return shown;
}

json finderOf(const json& session, const PageLocalState& local, const HomeReader& reader) {
  const json& finder = member(session, "finder");
  const std::string home = textOf(member(session, "home"));
  json windows = json::array();
  const json& dialog = member(finder, "dialog");
  // Windows that are neither "progress" nor "browser" are left out of the page.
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
      copyFrame(window, progress);
      // The dialog is shown as a sheet on the progress window. Its default button is the one whose
      // id answerOf maps to "replace".
      if (dialog.is_object()) {
        json buttons = json::array();
        for (const json& button : arrayOf(member(dialog, "buttons"))) {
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
  // Without a `folders` callback the Go menu is still built, only empty.
  for (const std::string& folder : reader.folders ? reader.folders() : std::vector<std::string>{}) {
    // The id carries the escaped name, which finderMenu decodes to get the real folder; the title
    // carries the name as Finder shows it.
    go.push_back(
        {{"id", "go:" + escapedName(folder)}, {"title", shownName(folder)}, {"enabled", true}});
  }
  // Apart from the folders above, finderMenu matches these item ids literally, so they must stay
  // the same in both places. Titles come from the session where it gives them, with the English
  // words as fallback.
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

// Banners are a subset of the delivered notifications, in the same form and with the same ids, so
// a response to a banner can be checked against the delivered list.
json notificationsOf(const json& session, const Names& names) {
  const json& centre = member(session, "notifications");
  json banners = json::array();
  json delivered = json::array();
  for (const json& notification : arrayOf(member(centre, "delivered"))) {
    json shown = {{"id", member(notification, "id")},
                  {"app", nameOfBundle(names, textOf(member(notification, "bundleIdentifier")))},
                  {"title", textOf(member(notification, "title"))},
                  {"body", textOf(member(notification, "body"))}};
    // The banner takes a copy and so must come first, since the next line moves `shown` away.
    if (flagOf(member(notification, "banner"))) banners.push_back(shown);
    delivered.push_back(std::move(shown));
  }
  json prompts = json::array();
  // Forms ids such as "notifications:com.example.app", which notificationInput splits again at the
  // first colon. The kind is part of the id because one application may be waiting for both
  // permissions at once.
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

// Lists one entry per application that is not simulated, joining the trust list, the notification
// authorizations and the login items, which the session keeps apart.
json systemSettingsOf(const json& session, const PageLocalState& local) {
  std::set<std::string> trusted;
  for (const json& bundle : arrayOf(member(member(session, "trust"), "trusted"))) {
    if (bundle.is_string()) trusted.insert(bundle.get<std::string>());
  }
  // An object keyed by bundle identifier. An application without an entry has not been asked yet
  // and is shown as "notDetermined".
  const json& authorization = member(member(session, "notifications"), "authorization");
  json apps = json::array();
  for (const json& app : arrayOf(member(session, "applications"))) {
    if (flagOf(member(app, "simulated"))) continue;
    const std::string bundle = textOf(member(app, "bundleIdentifier"));
    const std::string name = textOf(member(app, "name"), bundle);
    json entry = {
        {"name", name},
        {"trusted", trusted.contains(bundle)},
        {"notifications", textOf(member(authorization, bundle.c_str()), "notDetermined")}};
    // Login items are matched by application name. Without a match the "loginItem" key stays
    // absent, which differs from "requiresApproval", the value for an item that exists but is not
    // enabled.
    for (const json& item : arrayOf(member(session, "loginItems"))) {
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

json sessionPanelOf(const json& session) {
  const json& faults = member(member(session, "finder"), "faults");
  // A missing delay reads as 0, which matches the "none" option below.
  const double slow = member(faults, "slow").is_number() ? member(faults, "slow").get<double>() : 0;
  const double rate =
      member(session, "copyRate").is_number() ? member(session, "copyRate").get<double>() : 0;
  json slowOptions = json::array();
  // Values are in seconds, the unit sessionInput expects back; the copy rates further down are in
  // bytes per second.
  for (auto [label, value] : std::array<std::pair<const char*, double>, 4>{
           {{"none", 0}, {"50 ms", 0.05}, {"0.5 s", 0.5}, {"3 s (past the timeout)", 3}}}) {
    slowOptions.push_back({{"label", label}, {"value", value}});
  }
  json rateOptions = json::array();
  for (auto [label, value] : std::array<std::pair<const char*, double>, 4>{
           {{"10 MB/s", 10e6}, {"40 MB/s", 40e6}, {"200 MB/s", 200e6}, {"1 GB/s", 1e9}}}) {
    rateOptions.push_back({{"label", label}, {"value", value}});
  }
  // Adds the current rate when it is not one of the four presets, so the picker has an entry for
  // it. The label drops the fraction while the value stays exact: 2500000 is labelled "2 MB/s" but
  // still sent as 2500000.
  if (std::none_of(rateOptions.begin(), rateOptions.end(),
                   [&](const json& option) { return option["value"] == rate; })) {
    rateOptions.push_back(
        {{"label", std::to_string(static_cast<long long>(rate / 1e6)) + " MB/s"}, {"value", rate}});
  }
  json languages = json::array();
  for (const json& code : arrayOf(member(session, "languages"))) {
    if (code.is_string()) languages.push_back({{"code", code}, {"name", languageName(code)}});
  }
  // The fault ids here are the switch ids sessionInput accepts; an id added only here would be
  // refused there.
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

// The session's displays as the page lays them out; the default screen when
// the list is missing or any entry is not four finite numbers with a size.
json displaysOf(const json& session) {
  const json& displays = member(session, "displays");
  if (!displays.is_array() || displays.empty()) return kDefaultScreens;
  for (const json& frame : displays) {
    if (!frame.is_array() || frame.size() != 4) return kDefaultScreens;
    for (const json& number : frame) {
      if (!number.is_number() || !std::isfinite(number.get<double>())) return kDefaultScreens;
    }
    // A display of zero width, such as [1512, 0, 0, 982], sends the whole list back to the
    // default; the sound entries are not kept on their own.
    if (frame[2].get<double>() <= 0 || frame[3].get<double>() <= 0) return kDefaultScreens;
  }
  return displays;
}

}  // namespace

// Both callbacks hold their own copy of the path, so the reader can outlive the caller's argument.
// They read the disk on every call and keep no results.
HomeReader homeReaderOf(std::filesystem::path home) {
  HomeReader reader;
  reader.facts = [home](const std::string& relative) -> std::optional<ItemFacts> {
    struct stat status {};
    // lstat describes a link itself and not its target, so a symbolic link to a folder is reported
    // as a file without a size. Any failure, such as a missing item, gives nullopt.
    if (::lstat((home / relative).c_str(), &status) != 0) return std::nullopt;
    ItemFacts facts;
    facts.folder = S_ISDIR(status.st_mode);
    // Only regular files get a size; what lstat reports for folders and links is not the size of
    // their content.
    if (S_ISREG(status.st_mode)) facts.size = static_cast<std::uint64_t>(status.st_size);
    return facts;
  };
  reader.folders = [home] {
    std::vector<std::string> folders;
    std::error_code error;
    // Uses the overloads that report through `error` and do not throw, so a home that cannot be
    // opened gives an empty list. A failed test on one entry does not end the walk, because
    // increment resets `error` before the loop condition reads it.
    for (std::filesystem::directory_iterator it(home, error), end; !error && it != end;
         it.increment(error)) {
      // is_directory follows links, so the separate symlink test is what keeps linked folders out.
      // Names starting with a dot are left out too.
      if (it->is_directory(error) && !it->is_symlink(error) &&
          it->path().filename().string()[0] != '.') {
        folders.push_back(it->path().filename().string());
      }
    }
    // Directory iteration has no defined order, so sorting keeps the menu stable between calls.
    // The order is by bytes: "Zoo" comes before "apple".
    std::sort(folders.begin(), folders.end());
    return folders;
  };
  return reader;
}

json pageStateOf(const json& session, const PageLocalState& local, const HomeReader& reader) {
  const Names names = applicationNames(session);
  json apps = json::array();
  // Two different things share a name: the page's "screens" are the session's displays, while the
  // session's "screens" are what each application shows and become "apps".
  json screens = displaysOf(session);
  for (const json& entry : arrayOf(member(session, "screens"))) {
    const json& pid = member(entry, "pid");
    // Starts with the bundle identifier and is replaced by the application's name when the pid is
    // known.
    std::string name = textOf(member(entry, "bundleIdentifier"));
    if (pid.is_number_integer()) {
      if (auto found = names.byPid.find(pid.get<std::int64_t>()); found != names.byPid.end())
        name = found->second;
    }
    const json& screen = member(entry, "screen");
    apps.push_back({{"name", name}, {"pid", pid}, {"screen", screen}});
  }
  // Stays empty when the session gives no frontmost pid or none of the listed applications has it;
  // the page then receives null.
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

// Reacts to a change of URL, not to its presence. The same URL seen again does nothing, so a
// settings window the user has closed does not reopen on the next call.
void followSettingsURL(const json& session, PageLocalState& local) {
  const json& url = member(member(session, "systemSettings"), "url");
  std::optional<std::string> now =
      url.is_string() ? std::optional(url.get<std::string>()) : std::nullopt;
  if (now == local.lastSettingsURL) return;
  // An absent URL is remembered as well, so the same URL counts as new when it returns after a
  // gap.
  local.lastSettingsURL = now;
  if (!now) return;
  local.settingsOpen = true;
  // The first matching fragment decides the pane. The second leaves out the initial letter and so
  // matches "Notifications" and "notifications" alike. If none matches, settings still open, on
  // the pane last shown.
  if (now->find("Privacy_Accessibility") != std::string::npos) {
    local.settingsPane = "accessibility";
  } else if (now->find("otifications") != std::string::npos) {
    local.settingsPane = "notifications";
  } else if (now->find("LoginItems") != std::string::npos) {
    local.settingsPane = "loginItems";
  }
}

}  // namespace drovane
