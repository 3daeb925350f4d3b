#import <Foundation/Foundation.h>

#include "app/SystemLaunchEvent.h"

namespace drovane {

std::optional<AppleEvent> currentAppleEvent() {
  NSAppleEventDescriptor* event = NSAppleEventManager.sharedAppleEventManager.currentAppleEvent;
  if (event == nil) return std::nullopt;
  AppleEvent launch;
  launch.eventID = event.eventID;
  if (NSAppleEventDescriptor* data = [event paramDescriptorForKeyword:keyAEPropData]) {
    launch.propertyData = data.enumCodeValue;
  }
  for (const FourCharCode keyword : {keyAELaunchedAsLogInItem, keyAELaunchedAsServiceItem}) {
    if ([event paramDescriptorForKeyword:keyword] != nil) launch.keywordParameters.insert(keyword);
  }
  return launch;
}

}  // namespace drovane
