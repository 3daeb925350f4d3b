/*
 * Converts a launch kind to and from its argument text and builds the matching launch event. One
 * table serves both directions of the text lookup and leaves out manual, so a manual launch has
 * the empty name, which laterLaunchReopens takes as the user's.
 */
#include "app/LaunchKind.h"

#include <array>

namespace drovane {

// For service the event carries keyAELaunchedAsServiceItem, which isManualLaunch rejects; for
// manual the property data stays absent and it accepts.
AppleEvent launchEvent(LaunchKind kind) {
  AppleEvent event;
  event.eventID = kAEOpenApplication;
  switch (kind) {
    case LaunchKind::manual:
      break;
    case LaunchKind::loginItem:
      event.propertyData = keyAELaunchedAsLogInItem;
      break;
    case LaunchKind::service:
      event.propertyData = keyAELaunchedAsServiceItem;
      break;
  }
  return event;
}

namespace {

struct NamedKind {
  LaunchKind kind;
  std::string_view name;
};

// The launches that say how they came about; the user's own says nothing.
constexpr std::array<NamedKind, 2> kNamedKinds = {{
    {LaunchKind::loginItem, "login-item"},
    {LaunchKind::service, "service"},
}};

}  // namespace

std::optional<LaunchKind> launchKindNamed(std::string_view value) {
  for (const NamedKind& named : kNamedKinds) {
    if (named.name == value) return named.kind;
  }
  return std::nullopt;
}

std::string_view launchKindName(LaunchKind kind) {
  for (const NamedKind& named : kNamedKinds) {
    if (named.kind == kind) return named.name;
  }
  return {};
}

bool laterLaunchReopens(std::string_view forwardedKind) { return forwardedKind.empty(); }

}  // namespace drovane
