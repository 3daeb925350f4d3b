#pragma once

// macOS only (Objective-C++): text between the system's strings and ours.
#import <Foundation/Foundation.h>

#include <string>
#include <string_view>

#include "platform/foundation/ScopedCFTypeRef.h"

namespace drovane {

// UTF-8 of a system string; empty for nil. A lone surrogate, which UTF-8
// cannot hold, becomes "?".
std::string utf8(CFStringRef text);
std::string utf8(NSString* text);

// A system string from UTF-8; invalid UTF-8 gives an empty string.
ScopedCFTypeRef<CFStringRef> cfString(std::string_view text);
NSString* nsString(std::string_view text);

}  // namespace drovane
