#pragma once

#include <functional>
#include <optional>
#include <string>

#include "finder/UndoState.h"
#include "finder/vocabulary/FinderStrings.h"
#include "platform/accessibility/AXUIElement.h"
#include "platform/accessibility/Accessibility.h"

namespace drovane {

// The title of the Edit menu's undo item (the first item of the fourth
// top-level menu), read only while the redo item below it is disabled and
// carries a bare redo title, so that nothing is there to redo. A bare undo
// title is returned even when the item is disabled; any other title only
// when the item is enabled. Absent whenever a menu, an item or an attribute
// cannot be read. Scan queue only; sends at most eight messages.
std::optional<std::string> readUndoTitle(Accessibility& ax, const AXUIElement& application,
                                         const FinderStrings& strings);

// What an undo title says. Absent for an absent or empty title. The first of
// `strings.undoCopies` that matches decides: with its "name" group the title
// is a copy of that item; without it the single-item expressions are given
// up and the count expressions (`undoGroups`) are tried. Pure; any thread.
std::optional<UndoState> classifyUndo(const std::optional<std::string>& title,
                                      const FinderStrings& strings);

// The last classification, kept so that an unchanged title (which is the
// common case: the title changes only when the user does something) is not
// matched against every expression again on each scan. Emptied by `clear`.
class UndoMemo {
 public:
  using Classifier = std::function<std::optional<UndoState>(const std::optional<std::string>&,
                                                            const FinderStrings&)>;

  // The state of `title`: the remembered one when `title` equals the
  // remembered title (both absent, or equal texts), else `classify`'s answer,
  // which is then remembered.
  std::optional<UndoState> stateFor(const std::optional<std::string>& title,
                                    const FinderStrings& strings,
                                    const Classifier& classify = classifyUndo);

  void clear() { entry_.reset(); }

 private:
  struct Entry {
    std::optional<std::string> title;
    std::optional<UndoState> state;
  };
  std::optional<Entry> entry_;
};

}  // namespace drovane
