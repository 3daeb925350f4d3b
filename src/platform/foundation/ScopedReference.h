#pragma once

#include <utility>

namespace drovane {

// Owns one reference of a reference-counted platform object (a Core
// Foundation object on macOS) and releases it exactly once. Ownership is
// written where the reference is made: `assume` for one the caller already
// owns (from a Create or Copy call), `retain` for one it only borrows (from
// a Get call). Copies retain; moves hand the reference over. Null is a valid,
// empty owner.
//
// Traits provide `static Ref retain(Ref)` and `static void release(Ref)`,
// neither called with null.
template <typename Ref, typename Traits>
class ScopedReference {
 public:
  ScopedReference() = default;

  [[nodiscard]] static ScopedReference assume(Ref owned) { return ScopedReference(owned); }
  [[nodiscard]] static ScopedReference retain(Ref borrowed) {
    return ScopedReference(borrowed ? Traits::retain(borrowed) : borrowed);
  }

  ScopedReference(const ScopedReference& other)
      : ref_(other.ref_ ? Traits::retain(other.ref_) : other.ref_) {}
  ScopedReference(ScopedReference&& other) noexcept : ref_(std::exchange(other.ref_, Ref{})) {}
  ScopedReference& operator=(ScopedReference other) noexcept {
    std::swap(ref_, other.ref_);
    return *this;
  }
  ~ScopedReference() {
    if (ref_) Traits::release(ref_);
  }

  Ref get() const { return ref_; }
  explicit operator bool() const { return ref_ != Ref{}; }

  // Hands the reference to the caller, who must release it.
  [[nodiscard]] Ref release() { return std::exchange(ref_, Ref{}); }

 private:
  explicit ScopedReference(Ref ref) : ref_(ref) {}
  Ref ref_{};
};

}  // namespace drovane
