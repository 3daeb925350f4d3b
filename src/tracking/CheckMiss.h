#pragma once

#include <optional>
#include <string_view>

namespace drovane {

// Why a disk check of a finished transfer or a quick copy found no proof.
// The case names are also the text form written in trace lines.
enum class CheckMiss {
  label,       // the primary label is no copy label (or no count label where one is needed)
  folder,      // the destination folder's name differs from the label's
  name,        // the target's name differs from the label's
  size,        // the secondary label gives no total size
  deadline,    // time ran out
  sourceName,  // the source is the target, or is named differently
  sourceWalk,  // the source (or its peer at the target) could not be walked
  total,       // the walked size or count does not match the label's
  noSource,    // nothing to compare with: a count label without a source
  stat,        // the target's status could not be read
  notFile,     // the single-item target is not a regular file
  larger,      // the target is larger than the label's total
  stale,       // the target is older than the copy
};

std::string_view toString(CheckMiss miss);

// The text form of an optional miss: "none" when absent.
std::string_view missText(const std::optional<CheckMiss>& miss);

std::optional<CheckMiss> checkMissFromString(std::string_view text);

}  // namespace drovane
