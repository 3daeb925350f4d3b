// Copying protocols.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <objc/NSObject.h>

// Declares the protocols behind copying: the copy convenience on NSObject calls copyWithZone:.
@class NSZone;

@protocol NSCopying
- (id)copyWithZone:(NSZone*)zone;
@end

@protocol NSMutableCopying
- (id)mutableCopyWithZone:(NSZone*)zone;
@end

@interface NSObject (NSCopyingConveniences)
- (id)copy;
@end
