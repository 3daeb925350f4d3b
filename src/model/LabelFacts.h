#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "finder/vocabulary/CopyLabel.h"
#include "finder/vocabulary/FinderStrings.h"

namespace drovane {

// What Finder's vocabulary says of a label text, worked out once per
// distinct text: polls see the same labels again and again, and each answer
// costs a normalisation or a regular-expression match. Remembers the last
// `capacity` distinct texts (the oldest is forgotten first); every answer
// equals what `strings` would give directly. `strings` must outlive it.
//
// Not thread-safe: one owner (the activity on the main thread), no lock.
class LabelFacts {
 public:
  explicit LabelFacts(const FinderStrings& strings, std::size_t capacity = 128);

  const FinderStrings& strings() const { return *strings_; }

  // How many distinct texts are remembered (at most the capacity).
  std::size_t remembered() const { return facts_.size(); }

  // In `strings.stopping`, `strings.done`.
  bool stopping(std::string_view label);
  bool done(std::string_view label);
  // The label read as a primary label (`CopyLabel::parse`).
  const std::optional<CopyLabel>& copyLabel(std::string_view label);
  // The label read as a secondary label (`totalSize`).
  const std::optional<TotalSize>& totalSize(std::string_view label);

 private:
  struct Facts {
    std::optional<bool> stopping;
    std::optional<bool> done;
    std::optional<std::optional<CopyLabel>> copyLabel;
    std::optional<std::optional<TotalSize>> totalSize;
  };

  Facts& factsOf(std::string_view label);

  const FinderStrings* strings_;
  std::size_t capacity_;
  std::map<std::string, Facts, std::less<>> facts_;
  std::deque<std::string> order_;  // oldest first
};

}  // namespace drovane
