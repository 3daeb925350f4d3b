#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/accessibility/AXUIElement.h"
#include "platform/accessibility/AXValue.h"
#include "platform/accessibility/FinderState.h"
#include "platform/foundation/ProcessID.h"

namespace drovane {

// How `InMemoryAccessibility` encodes element identities: two tag bits, then
// the payload. Named elements keep their identity across states; anonymous
// ones carry the serial number of their state and their index in it, so a
// handle from an earlier state never finds an element of a later one.
namespace element_identity {
inline constexpr std::uint64_t kTagShift = 62;
inline constexpr std::uint64_t kNamed = 0;
inline constexpr std::uint64_t kAnonymous = 1;
inline constexpr std::uint64_t kApplication = 2;
inline constexpr std::uint64_t kSystemWide = 3;

constexpr std::uint64_t tag(std::uint64_t identity) { return identity >> kTagShift; }
constexpr std::uint64_t make(std::uint64_t tagValue, std::uint64_t payload) {
  return (tagValue << kTagShift) | payload;
}
inline constexpr std::uint64_t kSystemWideElement = make(kSystemWide, 0);
}  // namespace element_identity

// What one attribute read answers.
struct AttributeAnswer {
  enum class Kind { value, failure, nothing };
  Kind kind = Kind::failure;
  AXValue value;
};

// One Finder state, flattened for fast reads and never changed once built:
// a vector of elements whose attributes (including the derived "AXChildren"
// and "AXParent") are already resolved to handles. Shared between the state
// owner and reads in flight.
class ElementTree {
 public:
  struct Element {
    AXUIElement handle{0};
    std::vector<std::pair<std::string, AttributeAnswer>> attributes;
    PressResponse press = PressResponse::accept;

    const AttributeAnswer* attribute(std::string_view name) const;
  };

  // `namedIdentity` gives the persistent identity of an id (creating it when
  // new). `serial` tells this state's anonymous elements from all others.
  ElementTree(const FinderState& state, std::uint32_t serial,
              const std::function<std::uint64_t(const std::string&)>& namedIdentity);

  // The element a handle denotes in this state; null when it is gone (or was
  // never Finder's).
  const Element* find(const AXUIElement& handle) const;

  bool running() const { return running_; }
  bool hung() const { return hung_; }
  double answerDelay() const { return answerDelay_; }
  ProcessID pid() const { return pid_; }
  // Whether a message to this handle goes to Finder (and so waits on a hung
  // Finder): anything but the system-wide element and applications of other
  // processes.
  bool reachesFinder(const AXUIElement& handle) const;

 private:
  AXUIElement add(const ElementDescription& description, const AXUIElement& parent,
                  const std::function<std::uint64_t(const std::string&)>& namedIdentity);
  AttributeAnswer resolve(const AttributeDescription& description,
                          const std::function<std::uint64_t(const std::string&)>& namedIdentity);

  bool running_;
  bool hung_;
  double answerDelay_;
  ProcessID pid_;
  std::uint32_t serial_;
  Element application_;
  std::vector<Element> elements_;
  std::unordered_map<std::uint64_t, std::uint32_t> named_;
};

}  // namespace drovane
