// Accessibility elements: creation, reads, actions, timeouts.
#pragma once

#include <ApplicationServices/AXError.h>
#include <CoreFoundation/CoreFoundation.h>
#include <sys/types.h>

// Reads and drives the interface of other processes by messaging them, so a call can fail or time
// out when the target is slow or gone. Each AXError is checked before an output is used.
typedef const struct __AXUIElement* AXUIElementRef;

CFTypeID AXUIElementGetTypeID(void);
AXUIElementRef AXUIElementCreateApplication(pid_t pid);
AXUIElementRef AXUIElementCreateSystemWide(void);
AXError AXUIElementSetMessagingTimeout(AXUIElementRef element, float timeoutInSeconds);
// On success the caller owns the value and releases it with CFRelease. Its type depends on the
// attribute, so compare CFGetTypeID before casting.
AXError AXUIElementCopyAttributeValue(AXUIElementRef element, CFStringRef attribute,
                                      CFTypeRef* value);
AXError AXUIElementCopyAttributeValues(AXUIElementRef element, CFStringRef attribute, CFIndex index,
                                       CFIndex maxValues, CFArrayRef* values);
AXError AXUIElementPerformAction(AXUIElementRef element, CFStringRef action);
