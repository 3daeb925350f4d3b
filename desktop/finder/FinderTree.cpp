/*
 * Turns one FinderView snapshot into the Accessibility elements a client would read from Finder.
 * finderTree is the entry point: it places the progress window among the browser windows, then
 * adds the menu bar, while the helpers above it build each subtree from the inside out. Nothing is
 * kept between calls. Element ids are derived from the view's ids by fixed suffixes, so the same
 * view ids give the same element ids in the next snapshot.
 */
#include "desktop/finder/FinderTree.h"

#include <algorithm>

#include "platform/accessibility/AXNames.h"
#include "platform/foundation/FileURL.h"

namespace drovane::desktop {
namespace {

ElementDescription element(std::string_view role, std::string id) {
  return ElementDescription(role, std::move(id));
}

ElementDescription staticText(std::string id, std::string_view text) {
  return element(ax::kStaticTextRole, std::move(id)).text(text);
}

ElementDescription progressWindow(const FinderView& view) {
  ElementDescription window = element(ax::kWindowRole, view.idPrefix + "progress");
  window.title(view.progressTitle);
  for (const ProgressRowView& row : view.rows) {
    ElementDescription group = element("AXGroup", row.id);
    group.child(staticText(row.id + ".label", row.primary));
    ElementDescription bar = element(ax::kProgressIndicatorRole, row.id + ".bar");
    // Without a percentage the bar gets neither value nor range, which is how an indeterminate bar
    // differs from one standing at 0.
    if (row.percent) bar.value(*row.percent).range(0, 100);
    group.child(std::move(bar));
    group.child(element(ax::kButtonRole, row.id + ".stop"));
    // The size line is optional and goes last, so leaving it out does not shift the label, bar or
    // stop button.
    if (row.secondary) group.child(staticText(row.id + ".detail", *row.secondary));
    window.child(std::move(group));
  }
  if (view.sheet) {
    // The sheet is appended after the rows, so the groups keep their positions among the window's
    // children while a dialog is up.
    ElementDescription sheet = element(ax::kSheetRole, view.sheet->id);
    sheet.child(staticText(view.sheet->id + ".message", view.sheet->message));
    for (const auto& [id, title] : view.sheet->buttons)
      sheet.child(element(ax::kButtonRole, id).title(title));
    window.child(std::move(sheet));
  }
  return window;
}

ElementDescription browserWindow(const BrowserView& browser) {
  ElementDescription window = element(ax::kWindowRole, browser.id);
  // The title is the last part of the path, so a folder path ending in a slash would give an empty
  // title.
  window.identifier("FinderWindow").title(browser.folder.filename().string());
  // The slash appended to the URL marks the document as a folder. When no URL can be made from the
  // path, the window simply has no document.
  if (auto url = FileURL::fromPath(browser.folder.string()))
    window.document(url->absoluteString() + "/");

  ElementDescription icons = element("AXGroup", browser.id + ".grid");
  std::vector<std::string> selected;
  for (const std::string& name : browser.names) {
    // With browser id "w1" and a file "a.txt" this gives "w1.item/a.txt", and its parts add
    // ".image" and ".name".
    const std::string itemId = browser.id + ".item/" + name;
    ElementDescription item = element("AXGroup", itemId);
    ElementDescription image = element("AXImage", itemId + ".image");
    if (auto url = FileURL::fromPath((browser.folder / name).string())) image.url(*url);
    // The image must stay the first child, since that is where a reader of the tree looks for the
    // file's URL.
    item.child(std::move(image)).child(staticText(itemId + ".name", name));
    icons.child(std::move(item));
    // Selection is collected while walking the listed names, so it comes out in window order, and
    // a selected name that is not listed is dropped.
    if (std::find(browser.selected.begin(), browser.selected.end(), name) !=
        browser.selected.end()) {
      selected.push_back(itemId);
    }
  }
  ElementDescription iconView = element(ax::kListRole, browser.id + ".icons");
  // The selection is passed as element ids, not file names, and the group of items is the list's
  // only child.
  iconView.identifier("IconView").selected(std::move(selected)).child(std::move(icons));

  ElementDescription sidebar = element(ax::kScrollAreaRole, browser.id + ".sidebar");
  sidebar.child(element(ax::kOutlineRole, browser.id + ".places"));
  ElementDescription content = element(ax::kScrollAreaRole, browser.id + ".content");
  content.child(std::move(iconView));
  ElementDescription split = element(ax::kSplitGroupRole, browser.id + ".split");
  // Sidebar before content: the two scroll areas have the same role, so their order and ids are
  // what tell them apart.
  split.child(std::move(sidebar)).child(std::move(content));
  window.child(std::move(split));
  return window;
}

// Nests as menu bar item, then menu, then items. The title sits on the bar item and the inner menu
// has none.
ElementDescription menu(const std::string& id, std::string_view title,
                        std::vector<ElementDescription> items) {
  ElementDescription bar = element("AXMenuBarItem", id);
  bar.title(title);
  ElementDescription list = element("AXMenu", id + ".menu");
  for (ElementDescription& item : items) list.child(std::move(item));
  bar.child(std::move(list));
  return bar;
}

ElementDescription menuItem(std::string id, std::string_view title, bool enabled) {
  return element("AXMenuItem", std::move(id)).title(title).enabled(enabled);
}

ElementDescription menuBar(const FinderView& view) {
  const std::string& p = view.idPrefix;
  ElementDescription bar = element("AXMenuBar", p + "menubar");
  bar.child(
      menu(p + "menu.apple", "Apple", {menuItem(p + "menu.apple.about", "About This Mac", true)}));
  bar.child(
      menu(p + "menu.finder", "Finder", {menuItem(p + "menu.finder.settings", "Settings…", true)}));
  bar.child(
      menu(p + "menu.file", "File", {menuItem(p + "menu.file.new", "New Finder Window", true)}));
  // Undo takes its title and state from the view. Redo takes only its title and is always
  // disabled.
  bar.child(menu(p + "menu.edit", "Edit",
                 {menuItem(p + "menu.edit.undo", view.undoTitle, view.undoEnabled),
                  menuItem(p + "menu.edit.redo", view.redoTitle, false),
                  menuItem(p + "menu.edit.cut", "Cut", false)}));
  bar.child(menu(p + "menu.view", "View", {menuItem(p + "menu.view.icons", "as Icons", true)}));
  bar.child(menu(p + "menu.go", "Go", {menuItem(p + "menu.go.home", "Home", true)}));
  // Minimize and Zoom depend on there being a browser window; an open progress window alone does
  // not enable them.
  bar.child(menu(
      p + "menu.window", "Window",
      {menuItem(p + "menu.window.minimize", "Minimize", !view.browsers.empty()),
       menuItem(p + "menu.window.zoom", "Zoom", !view.browsers.empty()),
       menuItem(p + "menu.window.progress", view.showProgressTitle, view.showProgressEnabled)}));
  bar.child(menu(p + "menu.help", "Help", {menuItem(p + "menu.help.search", "Search", true)}));
  return bar;
}

}  // namespace

FinderState finderTree(const FinderView& view) {
  FinderState state;
  state.running = view.running;
  state.pid = view.pid;
  // A Finder that is not running still reports its pid, but has no windows and no menu bar.
  if (!view.running) return state;
  // Windows are listed front to back, so the progress window is added either before the browsers
  // or after them, never both.
  if (view.progressWindow == ProgressWindowState::open && view.progressInFront) {
    state.windows.push_back(progressWindow(view));
  }
  for (const BrowserView& browser : view.browsers) state.windows.push_back(browserWindow(browser));
  if (view.progressWindow == ProgressWindowState::open && !view.progressInFront) {
    state.windows.push_back(progressWindow(view));
  }
  // A closed window is built in full under the same ids and put in `unlisted`, so its rows can
  // still be read. In state `none` neither list gets it.
  if (view.progressWindow == ProgressWindowState::closed)
    state.unlisted.push_back(progressWindow(view));
  state.menuBar = menuBar(view);
  return state;
}

}  // namespace drovane::desktop
