// Accessibility values that wrap structures; a per-attribute failure of a
// read of several attributes comes back as one of type kAXValueTypeAXError.
#pragma once

#include <ApplicationServices/AXError.h>
#include <CoreFoundation/CoreFoundation.h>
#include <stdint.h>

typedef const struct __AXValue* AXValueRef;

typedef enum AXValueType : uint32_t AXValueType;
enum AXValueType : uint32_t {
  kAXValueTypeIllegal = 0,
  kAXValueTypeCGPoint = 1,
  kAXValueTypeCGSize = 2,
  kAXValueTypeCGRect = 3,
  kAXValueTypeCFRange = 4,
  kAXValueTypeAXError = 5,
};

CFTypeID AXValueGetTypeID(void);
AXValueType AXValueGetType(AXValueRef value);
Boolean AXValueGetValue(AXValueRef value, AXValueType theType, void* valuePtr);
