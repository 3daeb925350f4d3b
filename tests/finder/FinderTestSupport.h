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

inline ElementSpec menuItem(std::string id, std::string_view title, std::optional<bool> enabled) {
  ElementSpec item("AXMenuItem", std::move(id));
  item.title(title);
  if (enabled) item.enabled(*enabled);
  return item;
}

inline ElementSpec topMenu(const std::string& id, std::string_view title,
                           std::vector<ElementSpec> items) {
  ElementSpec menu("AXMenu", id + ".menu");
  for (auto& item : items) menu.child(std::move(item));
  return ElementSpec("AXMenuBarItem", id).title(title).child(std::move(menu));
}

// Apple, Finder, File, Edit, View, Go, Window, Help: the Edit menu fourth and
// the Window menu just before the last.
inline ElementSpec finderMenuBar(const EditMenu& edit = {}, const WindowMenu& window = {}) {
  ElementSpec undo("AXMenuItem", "edit.undo");
  if (edit.undoTitle) undo.title(*edit.undoTitle);
  undo.enabled(edit.undoEnabled);
  ElementSpec bar("AXMenuBar", "menubar");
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

struct ProgressRowSpec {
  std::string id;  // prefix of the row's element ids; the bar is "<id>.bar"
  std::string primary = "Copying \u201cReport.pdf\u201d to \u201cDocuments\u201d";
  std::optional<std::string> secondary = "1 MB of 4 MB";
  double value = 25;
};

// Finder's progress window: one group per row holding the primary text, the
// bar, the stop button and the size line.
inline ElementSpec progressWindow(std::string id, const std::vector<ProgressRowSpec>& rows) {
  ElementSpec window("AXWindow", id);
  window.title("Copy");
  for (const auto& row : rows) {
    ElementSpec group("AXGroup", row.id);
    group.child(ElementSpec("AXStaticText", row.id + ".primary").text(row.primary));
    group.child(ElementSpec("AXProgressIndicator", row.id + ".bar").value(row.value).range(0, 100));
    group.child(ElementSpec("AXButton", row.id + ".stop"));
    if (row.secondary)
      group.child(ElementSpec("AXStaticText", row.id + ".secondary").text(*row.secondary));
    window.child(std::move(group));
  }
  return window;
}

inline FileURL fileURL(std::string_view path) { return *FileURL::fromPath(path); }

struct BrowserSpec {
  std::string id;
  std::string title = "Documents";
  std::optional<std::string> folderPath = "/Users/me/Documents";  // the window's document
  std::vector<std::string> icons;       // item names shown in the icon view
  std::optional<std::string> selected;  // the one selected icon's name
};

// A browser window: a sidebar outline and an icon view whose items carry
// their file URLs, inside a split group.
inline ElementSpec browserWindow(const BrowserSpec& spec) {
  ElementSpec window("AXWindow", spec.id);
  window.identifier(ax::kFinderWindowIdentifier).title(spec.title);
  if (spec.folderPath) window.document("file://" + *spec.folderPath + "/");
  ElementSpec section("AXGroup", spec.id + ".section");
  std::vector<std::string> selectedIds;
  for (const auto& name : spec.icons) {
    const std::string itemId = spec.id + ".icon." + name;
    const std::string folder = spec.folderPath.value_or("/Volumes/Unknown");
    section.child(
        ElementSpec("AXGroup", itemId)
            .child(ElementSpec("AXImage", itemId + ".image").url(fileURL(folder + "/" + name))));
    if (spec.selected == name) selectedIds.push_back(itemId);
  }
  ElementSpec iconView("AXList", spec.id + ".icons");
  iconView.identifier(ax::kIconViewIdentifier).child(std::move(section));
  if (spec.selected) iconView.selected(selectedIds);
  ElementSpec split("AXSplitGroup", spec.id + ".split");
  split.child(ElementSpec("AXScrollArea", spec.id + ".sidebar")
                  .child(ElementSpec("AXOutline", spec.id + ".outline")));
  split.child(ElementSpec("AXScrollArea", spec.id + ".content").child(std::move(iconView)));
  window.child(std::move(split));
  return window;
}

// A browser window with an empty icon view.
inline ElementSpec plainBrowser(std::string id, std::string title = "Documents") {
  BrowserSpec spec;
  spec.id = std::move(id);
  spec.title = std::move(title);
  return browserWindow(spec);
}

inline ElementSpec dialogWindow(std::string id) {
  ElementSpec window("AXWindow", id);
  window.subrole(ax::kDialogSubrole).title("Copy");
  // A dialog is never walked: a bar inside it must not become a row.
  window.child(ElementSpec("AXProgressIndicator", id + ".bar").value(10));
  return window;
}

inline FinderState finderWith(std::vector<ElementSpec> windows,
                              ElementSpec menuBar = finderMenuBar()) {
  FinderState state;
  state.windows = std::move(windows);
  state.menuBar = std::move(menuBar);
  return state;
}

}  // namespace drovane::testing
