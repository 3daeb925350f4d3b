#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace drovane {

// Finder browser windows known to hold no progress, so that settled idle
// scans need not walk their large trees again. Never holds more than
// `kCapacity` windows, nor any window twice. Generic over the element type;
// membership uses the element's `==` (its identity). Scan queue only.
template <class Element>
class PlainBrowsers {
 public:
  static constexpr std::size_t kCapacity = 64;

  const std::vector<Element>& windows() const { return windows_; }
  bool empty() const { return windows_.empty(); }
  bool full() const { return windows_.size() >= kCapacity; }
  bool contains(const Element& window) const {
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
  }

  // Appends a window unless the cache is full or already holds it; tells
  // whether it was added.
  bool add(const Element& window) {
    if (full() || contains(window)) return false;
    windows_.push_back(window);
    return true;
  }

  // Keeps only the windows that are still listed, in their cached order.
  void keepListed(const std::vector<Element>& listed) {
    std::erase_if(windows_, [&](const Element& window) {
      return std::find(listed.begin(), listed.end(), window) == listed.end();
    });
  }

  // Drops every window for which `shouldEvict` is true, keeping the order of
  // the rest; returns how many were dropped. `shouldEvict` is called once
  // per window, in order.
  template <class Predicate>
  std::size_t evictIf(Predicate shouldEvict) {
    return std::erase_if(windows_, shouldEvict);
  }

  void clear() { windows_.clear(); }

  friend bool operator==(const PlainBrowsers&, const PlainBrowsers&) = default;

 private:
  std::vector<Element> windows_;
};

}  // namespace drovane
