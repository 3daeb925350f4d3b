#pragma once

#include <optional>
#include <string>

#include "finder/vocabulary/CopyLabel.h"
#include "platform/foundation/FileURL.h"

namespace drovane {

// A finished transfer remembered for a few seconds, so that a late report of
// the same copy through the undo item is recognised as a repeat.
struct ReleasedCopy {
  std::string id;
  // The target of its destination; absent when it had none.
  std::optional<FileURL> target = std::nullopt;
  // Its primary label parsed; absent when that is not a copy label.
  std::optional<CopyLabel> label = std::nullopt;
  // Uptime when it finished.
  double released = 0;

  friend bool operator==(const ReleasedCopy&, const ReleasedCopy&) = default;
};

}  // namespace drovane
