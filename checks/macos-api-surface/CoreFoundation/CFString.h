// CFString: UTF-8 in and out.
#pragma once

#include <CoreFoundation/CFBase.h>

typedef unsigned int CFStringEncoding;
// The built-in encodings are cases of an enumeration of CFStringEncoding.
typedef enum : CFStringEncoding {
  kCFStringEncodingUTF8 = 0x08000100,
} CFStringBuiltInEncodings;

CFTypeID CFStringGetTypeID(void);
CFIndex CFStringGetLength(CFStringRef theString);
CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const unsigned char* bytes,
                                    CFIndex numBytes, CFStringEncoding encoding,
                                    Boolean isExternalRepresentation);
CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding,
                         unsigned char lossByte, Boolean isExternalRepresentation,
                         unsigned char* buffer, CFIndex maxBufLen, CFIndex* usedBufLen);

// A constant string from a literal, as the documented CFSTR macro makes one.
#define CFSTR(cStr) ((CFStringRef)__builtin___CFStringMakeConstantString("" cStr ""))
