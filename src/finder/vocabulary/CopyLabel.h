#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "finder/vocabulary/FinderStrings.h"

namespace drovane {

// The parts of a progress row's primary label. Either `name` (one item) or
// `remaining` with `countTemplate` (several items) is present, never both.
struct CopyLabel {
  std::string folder;                        // the destination folder's name
  std::optional<std::string> name;           // the copied item's name
  std::optional<std::int64_t> remaining;     // the item count
  std::optional<std::string> countTemplate;  // the label with its count replaced by "#"

  // Reads a label with the first of `strings.labels` that matches it. Absent
  // when none matches, or when the first match lacks a folder or a usable
  // count (no digit, or too large), and for labels over 2,048 bytes, which
  // Finder never shows. Pure; any thread.
  static std::optional<CopyLabel> parse(std::string_view label, const FinderStrings& strings);

  friend bool operator==(const CopyLabel&, const CopyLabel&) = default;
};

// The total size a size line shows, in bytes, and half the smallest step the
// shown value can express (so the true size lies within bytes ± tolerance).
struct TotalSize {
  double bytes;
  double tolerance;
  friend bool operator==(const TotalSize&, const TotalSize&) = default;
};

// Reads a secondary label with the first of `strings.details` that matches it.
// Absent when the label is absent, longer than 320 bytes (no size line of
// Finder's is), matches none, or its unit is not in `strings.scales`. Pure;
// any thread.
std::optional<TotalSize> totalSize(const std::optional<std::string>& secondaryLabel,
                                   const FinderStrings& strings);

}  // namespace drovane
