// CFURL: a URL's absolute string.
#pragma once

#include <CoreFoundation/CFBase.h>

typedef const struct __CFURL* CFURLRef;

CFTypeID CFURLGetTypeID(void);
CFStringRef CFURLGetString(CFURLRef anURL);
CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL);
