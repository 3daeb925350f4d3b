#include "finder/UndoProbe.h"

#include <cstddef>
#include <vector>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/ReadMemo.h"

namespace drovane {

namespace {

constexpr std::size_t kEditMenuIndex = 3;
constexpr std::size_t kUndoItemIndex = 0;
constexpr std::size_t kRedoItemIndex = 1;

// The Edit menu's items, or nothing when the menu bar does not have the shape
// Finder gives it.
std::optional<std::vector<AXUIElement>> editMenuItems(Accessibility& ax,
                                                      const AXUIElement& application) {
  const auto menuBar = menuBarElement(ax, application);
  if (!menuBar) return std::nullopt;
  const auto topLevel = childElements(ax, *menuBar);
  if (topLevel.size() <= kEditMenuIndex) return std::nullopt;
  const auto menus = childElements(ax, topLevel[kEditMenuIndex]);
  if (menus.empty()) return std::nullopt;
  auto items = childElements(ax, menus.front());
  if (items.size() <= kRedoItemIndex) return std::nullopt;
  return items;
}

// A disabled redo item with a bare title means the undo item speaks about
// the user's last action rather than something just undone.
bool nothingToRedo(Accessibility& ax, const AXUIElement& redoItem, const FinderStrings& strings) {
  readTogether(ax, redoItem, {ax::kEnabled, ax::kTitle});
  if (boolAttribute(ax, redoItem, ax::kEnabled) != false) return false;
  const auto title = stringAttribute(ax, redoItem, ax::kTitle);
  return title && strings.redo.contains(*title);
}

}  // namespace

std::optional<std::string> readUndoTitle(Accessibility& finder, const AXUIElement& application,
                                         const FinderStrings& strings) {
  // An item's title and state come in one message.
  std::optional<ReadMemo> memo;
  Accessibility& ax = rememberingReads(finder, finder, memo);
  const auto items = editMenuItems(ax, application);
  if (!items) return std::nullopt;
  if (!nothingToRedo(ax, (*items)[kRedoItemIndex], strings)) return std::nullopt;

  const AXUIElement& undoItem = (*items)[kUndoItemIndex];
  readTogether(ax, undoItem, {ax::kTitle, ax::kEnabled});
  auto title = stringAttribute(ax, undoItem, ax::kTitle);
  if (!title) return std::nullopt;
  // Finder disables a bare "Undo"; it is still the answer "nothing to undo".
  if (strings.undo.contains(*title)) return title;
  if (boolAttribute(ax, undoItem, ax::kEnabled) == true) return title;
  return std::nullopt;
}

std::optional<UndoState> classifyUndo(const std::optional<std::string>& title,
                                      const FinderStrings& strings) {
  if (!title || title->empty()) return std::nullopt;
  if (strings.undo.contains(*title)) return UndoState::bare();

  for (const Regex& expression : strings.undoCopies) {
    const auto match = expression.search(*title);
    if (!match) continue;
    if (auto name = match->group("name")) return UndoState::copy(std::move(name));
    // A match without a name is not a single-item title; the count
    // expressions below decide.
    break;
  }
  for (const Regex& expression : strings.undoGroups) {
    if (expression.search(*title)) return UndoState::copy();
  }
  return UndoState::other();
}

std::optional<UndoState> UndoMemo::stateFor(const std::optional<std::string>& title,
                                            const FinderStrings& strings,
                                            const Classifier& classify) {
  if (entry_ && entry_->title == title) return entry_->state;
  entry_ = Entry{title, classify(title, strings)};
  return entry_->state;
}

}  // namespace drovane
