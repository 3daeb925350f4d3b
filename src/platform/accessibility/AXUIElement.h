#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace drovane {

// An opaque, copyable handle to one element of another application's user
// interface. Two handles are equal exactly when they denote the same element;
// the identity survives across reads and scans for the same on-screen
// element. A handle to an element that has since gone stays valid: reading or
// pressing it fails. Only the implementation of `Accessibility` that made a
// handle can interpret its identity.
class AXUIElement {
 public:
  explicit AXUIElement(std::uint64_t identity) : identity_(identity) {}

  std::uint64_t identity() const { return identity_; }

  friend bool operator==(const AXUIElement&, const AXUIElement&) = default;

 private:
  std::uint64_t identity_;
};

}  // namespace drovane

template <>
struct std::hash<drovane::AXUIElement> {
  std::size_t operator()(const drovane::AXUIElement& element) const noexcept {
    return std::hash<std::uint64_t>{}(element.identity());
  }
};
