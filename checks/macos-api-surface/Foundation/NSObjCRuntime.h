// Foundation's scalar types and enumeration macros.
#pragma once

#include <objc/objc.h>

typedef long NSInteger;
typedef unsigned long NSUInteger;

#define NS_ENUM(type, name) \
  enum name : type name;    \
  enum name : type
// In C++ an option set is its integer type, so that 0 and combined bits
// pass without casts, as with the SDK.
#define NS_OPTIONS(type, name) \
  type name;                   \
  enum : type
#define NS_TYPED_EXTENSIBLE_ENUM
#define NS_TYPED_ENUM

@class NSString;
void NSLog(NSString* format, ...) __attribute__((format(__NSString__, 1, 2)));
