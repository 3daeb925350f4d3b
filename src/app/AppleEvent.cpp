/*
 * Decides whether a launch was the user's own by ruling out the other kinds one after another.
 */
#include "app/AppleEvent.h"

namespace drovane {

bool isManualLaunch(const AppleEvent& event) {
  const std::optional<FourCharCode> launchedAs = event.propertyData;
  if (event.eventID != kAEOpenApplication) return false;
  // An absent code equals neither constant, so it falls through to the keywords.
  if (launchedAs == keyAELaunchedAsLogInItem || launchedAs == keyAELaunchedAsServiceItem) {
    return false;
  }
  if (event.keywordParameters.contains(keyAELaunchedAsLogInItem) ||
      event.keywordParameters.contains(keyAELaunchedAsServiceItem)) {
    return false;
  }
  return true;
}

}  // namespace drovane
