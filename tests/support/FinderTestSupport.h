#pragma once

// Small Finder vocabularies, a settable clock and element-tree builders for
// the tests of the undo probe, the quick-copy tracker and the scanner.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/FinderState.h"
#include "platform/foundation/FileURL.h"
#include "platform/runtime/ManualClock.h"
#include "platform/text/Regex.h"

namespace drovane::testing {

inline Regex regex(std::string_view pattern) { return *Regex::compile(pattern); }

// The English entries the tests need, written out so that the tests do not
// depend on what Finder's tables hold.
inline FinderStrings englishStrings() {
  FinderStrings strings;
  strings.progress = {"Show Progress Window"};
  strings.copy = {"Copy"};
  strings.done = {"Done"};
  strings.stopping = {"Stopping\u2026"};
  strings.undo = {"Undo"};
  strings.redo = {"Redo"};
  strings.labels = {regex("\\ACopying \u201c(?<name>.+?)\u201d to \u201c(?<folder>.+)\u201d\\z"),
                    regex("\\ACopying (?<count>\\p{Nd}+) items to \u201c(?<folder>.+)\u201d\\z")};
  strings.undoCopies = {regex("\\AUndo Copy of \u201c(?<name>.+)\u201d\\z"),
                        regex("\\AUndo Duplicate of \u201c(?<name>.+)\u201d\\z")};
  strings.undoGroups = {regex("\\AUndo Copy of (?<count>\\p{Nd}+) Items\\z")};
  return strings;
}

inline constexpr std::string_view kProgressItemTitle = "Show Progress Window";

// Finder's Edit menu as the undo probe reads it.
struct EditMenu {
  std::optional<std::string> undoTitle = "Undo";
  bool undoEnabled = false;
  std::string redoTitle = "Redo";
  bool redoEnabled = false;
};

// Where the progress item sits and what it says.
struct WindowMenu {
  std::string progressTitle = std::string(kProgressItemTitle);
  std::optional<bool> progressEnabled = false;  // absent: "AXEnabled" unreadable
};

inline ElementDescription menuItem(std::string id, std::string_view title,
                                   std::optional<bool> enabled) {
  ElementDescription item("AXMenuItem", std::move(id));
  item.title(title);
  if (enabled) item.enabled(*enabled);
  return item;
}

inline ElementDescription topMenu(const std::string& id, std::string_view title,
                                  std::vector<ElementDescription> items) {
  ElementDescription menu("AXMenu", id + ".menu");
  for (auto& item : items) menu.child(std::move(item));
  return ElementDescription("AXMenuBarItem", id).title(title).child(std::move(menu));
}

// Apple, Finder, File, Edit, View, Go, Window, Help: the Edit menu fourth and
// the Window menu just before the last.
inline ElementDescription finderMenuBar(const EditMenu& edit = {}, const WindowMenu& window = {}) {
  ElementDescription undo("AXMenuItem", "edit.undo");
  if (edit.undoTitle) undo.title(*edit.undoTitle);
  undo.enabled(edit.undoEnabled);
  ElementDescription bar("AXMenuBar", "menubar");
  bar.child(topMenu("apple", "Apple", {menuItem("apple.about", "About This Mac", true)}));
  bar.child(topMenu("finder", "Finder", {menuItem("finder.about", "About Finder", true)}));
  bar.child(topMenu("file", "File", {menuItem("file.new", "New Finder Window", true)}));
  bar.child(topMenu("edit", "Edit",
                    {std::move(undo), menuItem("edit.redo", edit.redoTitle, edit.redoEnabled),
                     menuItem("edit.cut", "Cut", false)}));
  bar.child(topMenu("view", "View", {menuItem("view.icons", "as Icons", true)}));
  bar.child(topMenu("go", "Go", {menuItem("go.back", "Back", false)}));
  bar.child(topMenu("window", "Window",
                    {menuItem("window.minimize", "Minimize", true),
                     menuItem("window.progress", window.progressTitle, window.progressEnabled)}));
  bar.child(topMenu("help", "Help", {menuItem("help.search", "Search", true)}));
  return bar;
}

struct ProgressRowDescription {
  std::string id;  // prefix of the row's element ids; the bar is "<id>.bar"
  std::string primary = "Copying \u201cReport.pdf\u201d to \u201cDocuments\u201d";
  std::optional<std::string> secondary = "1 MB of 4 MB";
  double value = 25;
};

// Finder's progress window: one group per row holding the primary text, the
// bar, the stop button and the size line.
inline ElementDescription progressWindow(std::string id,
                                         const std::vector<ProgressRowDescription>& rows) {
  ElementDescription window("AXWindow", id);
  window.title("Copy");
  for (const auto& row : rows) {
    ElementDescription group("AXGroup", row.id);
    group.child(ElementDescription("AXStaticText", row.id + ".primary").text(row.primary));
    group.child(
        ElementDescription("AXProgressIndicator", row.id + ".bar").value(row.value).range(0, 100));
    group.child(ElementDescription("AXButton", row.id + ".stop"));
    if (row.secondary)
      group.child(ElementDescription("AXStaticText", row.id + ".secondary").text(*row.secondary));
    window.child(std::move(group));
  }
  return window;
}

inline FileURL fileURL(std::string_view path) { return *FileURL::fromPath(path); }

struct BrowserDescription {
  std::string id;
  std::string title = "Documents";
  std::optional<std::string> folderPath = "/Users/me/Documents";  // the window's document
  std::vector<std::string> icons;       // item names shown in the icon view
  std::optional<std::string> selected;  // the one selected icon's name
};

// A browser window: a sidebar outline and an icon view whose items carry
// their file URLs, inside a split group.
inline ElementDescription browserWindow(const BrowserDescription& description) {
  ElementDescription window("AXWindow", description.id);
  window.identifier(ax::kFinderWindowIdentifier).title(description.title);
  if (description.folderPath) window.document("file://" + *description.folderPath + "/");
  ElementDescription section("AXGroup", description.id + ".section");
  std::vector<std::string> selectedIds;
  for (const auto& name : description.icons) {
    const std::string itemId = description.id + ".icon." + name;
    const std::string folder = description.folderPath.value_or("/Volumes/Unknown");
    section.child(ElementDescription("AXGroup", itemId)
                      .child(ElementDescription("AXImage", itemId + ".image")
                                 .url(fileURL(folder + "/" + name))));
    if (description.selected == name) selectedIds.push_back(itemId);
  }
  ElementDescription iconView("AXList", description.id + ".icons");
  iconView.identifier(ax::kIconViewIdentifier).child(std::move(section));
  if (description.selected) iconView.selected(selectedIds);
  ElementDescription split("AXSplitGroup", description.id + ".split");
  split.child(ElementDescription("AXScrollArea", description.id + ".sidebar")
                  .child(ElementDescription("AXOutline", description.id + ".outline")));
  split.child(
      ElementDescription("AXScrollArea", description.id + ".content").child(std::move(iconView)));
  window.child(std::move(split));
  return window;
}

// A browser window with an empty icon view.
inline ElementDescription plainBrowser(std::string id, std::string title = "Documents") {
  BrowserDescription description;
  description.id = std::move(id);
  description.title = std::move(title);
  return browserWindow(description);
}

inline ElementDescription dialogWindow(std::string id) {
  ElementDescription window("AXWindow", id);
  window.subrole(ax::kDialogSubrole).title("Copy");
  // A dialog is never walked: a bar inside it must not become a row.
  window.child(ElementDescription("AXProgressIndicator", id + ".bar").value(10));
  return window;
}

inline FinderState finderWith(std::vector<ElementDescription> windows,
                              ElementDescription menuBar = finderMenuBar()) {
  FinderState state;
  state.windows = std::move(windows);
  state.menuBar = std::move(menuBar);
  return state;
}

}  // namespace drovane::testing
