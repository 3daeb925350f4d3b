#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace drovane {

// A four-character code as the Apple-event manager spells its constants.
using FourCharCode = std::uint32_t;

constexpr FourCharCode fourCharCode(std::string_view code) {
  return (static_cast<FourCharCode>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<FourCharCode>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<FourCharCode>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<FourCharCode>(static_cast<unsigned char>(code[3]));
}

inline constexpr FourCharCode kAEOpenApplication = fourCharCode("oapp");
inline constexpr FourCharCode kAEReopenApplication = fourCharCode("rapp");
inline constexpr FourCharCode keyAEPropData = fourCharCode("prdt");
inline constexpr FourCharCode keyAELaunchedAsLogInItem = fourCharCode("lgit");
inline constexpr FourCharCode keyAELaunchedAsServiceItem = fourCharCode("svit");

// The launch event in the form the Apple-event manager hands it over: its
// event id, the enumerated code of its property-data parameter when it has
// one, and the keywords of the other parameters it carries.
struct AppleEvent {
  FourCharCode eventID = kAEOpenApplication;
  std::optional<FourCharCode> propertyData;
  std::set<FourCharCode> keywordParameters;
  friend bool operator==(const AppleEvent&, const AppleEvent&) = default;
};

// Whether the launch event says that the user opened the application, as
// opposed to a login-item or service launch:
// 1. the property data's code, when present, is taken;
// 2. an event other than "open application" is not a manual launch;
// 3. property data saying login item or service item is not;
// 4. nor is an event carrying a login-item or else a service-item keyword
//    parameter;
// 5. everything else is.
bool isManualLaunch(const AppleEvent& event);

}  // namespace drovane
