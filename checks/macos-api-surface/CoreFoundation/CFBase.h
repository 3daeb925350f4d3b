// Core Foundation's base types and reference counting.
#pragma once

// Defines the untyped references and integer types other Core Foundation headers build on. Results
// of Create and Copy functions are owned and need one CFRelease; Get results are borrowed.
typedef unsigned char Boolean;
typedef long CFIndex;
typedef unsigned long CFHashCode;
typedef unsigned long CFTypeID;
typedef const void* CFTypeRef;

typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFString* CFStringRef;

extern const CFAllocatorRef kCFAllocatorDefault;

// Half-open: location 2 with length 3 covers indexes 2, 3 and 4.
typedef struct {
  CFIndex location;
  CFIndex length;
} CFRange;
CFRange CFRangeMake(CFIndex loc, CFIndex len);

CFTypeRef CFRetain(CFTypeRef cf);
// NULL crashes here, so optional references are tested first.
void CFRelease(CFTypeRef cf);
Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2);
CFHashCode CFHash(CFTypeRef cf);
CFTypeID CFGetTypeID(CFTypeRef cf);
