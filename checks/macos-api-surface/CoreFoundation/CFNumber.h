// CFNumber and CFBoolean.
#pragma once

#include <CoreFoundation/CFBase.h>

// Declares opaque booleans and numbers, with type checks and readers.
typedef const struct __CFBoolean* CFBooleanRef;
typedef const struct __CFNumber* CFNumberRef;

CFTypeID CFBooleanGetTypeID(void);
Boolean CFBooleanGetValue(CFBooleanRef boolean);

typedef CFIndex CFNumberType;
enum {
  kCFNumberDoubleType = 13,
};

CFTypeID CFNumberGetTypeID(void);
Boolean CFNumberIsFloatType(CFNumberRef number);
// valuePtr must point to storage that matches theType: a double for kCFNumberDoubleType.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr);
