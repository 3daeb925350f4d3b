#pragma once

#include <optional>
#include <string>

namespace drovane {

// The moment the undo item turned from the bare title to naming a copy.
struct UndoFlip {
  // The copied item's name when the title named one item.
  std::optional<std::string> name;
  double at = 0;

  friend bool operator==(const UndoFlip&, const UndoFlip&) = default;
};

}  // namespace drovane
