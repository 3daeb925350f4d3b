// Copying protocols and the Core Foundation bridging calls.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <objc/NSObject.h>

@class NSZone;

@protocol NSCopying
- (id)copyWithZone:(NSZone*)zone;
@end

@protocol NSMutableCopying
- (id)mutableCopyWithZone:(NSZone*)zone;
@end

@interface NSObject (NSCopyingConveniences)
- (id)copy;
- (id)mutableCopy;
@end

// Hands a +1 Core Foundation reference to ARC.
id CFBridgingRelease(CFTypeRef X);
// Takes a +1 Core Foundation reference out of ARC.
CFTypeRef CFBridgingRetain(id X);
