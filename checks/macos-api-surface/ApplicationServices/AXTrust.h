// Whether this process may use Accessibility.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

extern CFStringRef kAXTrustedCheckOptionPrompt;

Boolean AXIsProcessTrusted(void);
Boolean AXIsProcessTrustedWithOptions(CFDictionaryRef options);
