// CFArray.
#pragma once

#include <CoreFoundation/CFBase.h>

// Reads arrays whose elements are borrowed: retain one that must outlive the array.
typedef const struct __CFArray* CFArrayRef;

CFTypeID CFArrayGetTypeID(void);
CFIndex CFArrayGetCount(CFArrayRef theArray);
const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx);
