#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Uuid.h"

namespace drovane {

// Makes the id of an indicator seen for the first time.
using IndicatorIDGenerator = std::function<std::string()>;

// A fresh random UUID in its standard upper-case text form.
inline std::string freshIndicatorID() { return Uuid::random().text(); }

// Stable row ids: an indicator keeps its id while it is seen in consecutive
// scans with rows, and across one gap (one scan with rows without it, or one
// quiet scan). Generic over the element type; elements are compared with ==
// only, so any element handle (or a plain int in tests) works.
//
// Invariants kept by every operation here: the ids in `previous` are
// distinct, and no id is in both lists.
//
// Not thread-safe; the scanner uses it on its scan queue only.
template <typename Element>
struct IndicatorIDs {
  struct Entry {
    Element element;
    std::string id;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // The indicators of the last scan that had rows, in row order.
  std::vector<Entry> previous;
  // Indicators of the scan before that which were not seen in the last one.
  std::vector<Entry> missing;

  // A quiet scan (no transfer in progress) is one gap: what was seen becomes
  // missing, and what was already missing is forgotten.
  void ageAfterQuietScan() {
    missing = std::move(previous);
    previous.clear();
  }

  void clear() {
    previous.clear();
    missing.clear();
  }

  friend bool operator==(const IndicatorIDs&, const IndicatorIDs&) = default;
};

// Gives each element its id, one per element in the same order, and records
// this call as the last scan with rows. An element found among the known
// pairs (`previous` first, then `missing`) keeps its id; any other gets
// `makeID()`. The caller removes repeats; should one slip through, it gets
// the id of its first occurrence and is recorded once, so ids stay distinct.
template <typename Element>
std::vector<std::string> assignIDs(const std::vector<Element>& elements, IndicatorIDs<Element>& ids,
                                   const IndicatorIDGenerator& makeID = freshIndicatorID) {
  using Entry = typename IndicatorIDs<Element>::Entry;
  auto find = [](const std::vector<Entry>& list, const Element& element) -> const Entry* {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const Entry& entry) { return entry.element == element; });
    return found == list.end() ? nullptr : &*found;
  };

  std::vector<Entry> seen;
  seen.reserve(elements.size());
  std::vector<std::string> assigned;
  assigned.reserve(elements.size());
  for (const Element& element : elements) {
    if (const Entry* repeat = find(seen, element)) {
      assigned.push_back(repeat->id);
      continue;
    }
    const Entry* known = find(ids.previous, element);
    if (!known) known = find(ids.missing, element);
    seen.push_back({element, known ? known->id : makeID()});
    assigned.push_back(seen.back().id);
  }

  std::vector<Entry> stillMissing;
  for (Entry& entry : ids.previous) {
    const bool givenOut = std::find(assigned.begin(), assigned.end(), entry.id) != assigned.end();
    if (!givenOut) stillMissing.push_back(std::move(entry));
  }

  ids.missing = std::move(stillMissing);
  ids.previous = std::move(seen);
  return assigned;
}

}  // namespace drovane
