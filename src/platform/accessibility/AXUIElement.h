#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace drovane {

// The platform's own reference to an element, for implementations whose
// identity is more than a number: on macOS a retained AXUIElementRef, which
// only CFEqual can compare.
class AXElementReference {
 public:
  virtual ~AXElementReference() = default;
  // Whether both references denote the same element.
  virtual bool sameElement(const AXElementReference& other) const = 0;
};

// An opaque, copyable handle to one element of another application's user
// interface. Two handles are equal exactly when they denote the same element;
// the identity survives across reads and scans for the same on-screen
// element. A handle to an element that has since gone stays valid: reading or
// pressing it fails. Only the implementation of `Accessibility` that made a
// handle can interpret its identity.
//
// Stand-ins identify elements by number alone. A platform reference adds
// its own test: the number is then its hash (CFHash), equal for equal
// elements, and handles whose numbers collide are told apart by the
// reference. Copies share the reference; the last one releases it.
class AXUIElement {
 public:
  explicit AXUIElement(std::uint64_t identity) : identity_(identity) {}
  AXUIElement(std::uint64_t hash, std::shared_ptr<const AXElementReference> reference)
      : identity_(hash), reference_(std::move(reference)) {}

  std::uint64_t identity() const { return identity_; }
  // Null for the stand-ins' handles.
  const AXElementReference* reference() const { return reference_.get(); }

  friend bool operator==(const AXUIElement& a, const AXUIElement& b) {
    if (a.identity_ != b.identity_) return false;
    if (a.reference_ == b.reference_) return true;
    if (!a.reference_ || !b.reference_) return false;
    return a.reference_->sameElement(*b.reference_);
  }

 private:
  std::uint64_t identity_;
  std::shared_ptr<const AXElementReference> reference_;
};

}  // namespace drovane

template <>
struct std::hash<drovane::AXUIElement> {
  std::size_t operator()(const drovane::AXUIElement& element) const noexcept {
    return std::hash<std::uint64_t>{}(element.identity());
  }
};
