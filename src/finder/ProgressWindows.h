#pragma once

#include <algorithm>
#include <vector>

namespace drovane {

// The windows in which progress rows were last found, kept so that a progress
// window Finder stops listing while it still answers can be read a little
// longer. Generic over the element type; membership uses the element's `==`
// (its identity). Scan queue only.
template <class Element>
struct ProgressWindows {
  std::vector<Element> roots;  // in Finder's window order
  // A quiet scan has found no rows since rows were last found.
  bool missed = false;

  bool contains(const Element& window) const {
    return std::find(roots.begin(), roots.end(), window) != roots.end();
  }

  // Rows were found in these windows.
  void found(std::vector<Element> windows) {
    roots = std::move(windows);
    missed = false;
  }

  // A scan with nothing in progress: the roots survive the first such scan
  // and are dropped at the second in a row.
  void ageQuietScan() {
    if (missed) roots.clear();
    missed = true;
  }

  friend bool operator==(const ProgressWindows&, const ProgressWindows&) = default;
};

}  // namespace drovane
