// NSDate and time intervals.
#pragma once

#include <Foundation/NSObjCRuntime.h>
#include <Foundation/NSObject.h>

// Holds points in time as seconds in a double, made from and read against several origins.
typedef double NSTimeInterval;

@interface NSDate : NSObject <NSCopying>
+ (instancetype)date;
+ (instancetype)dateWithTimeIntervalSinceNow:(NSTimeInterval)secs;
+ (instancetype)dateWithTimeIntervalSinceReferenceDate:(NSTimeInterval)ti;
@property(readonly) NSTimeInterval timeIntervalSinceReferenceDate;
@property(readonly) NSTimeInterval timeIntervalSince1970;
// Negative once the date has passed: five seconds ago gives about -5.
@property(readonly) NSTimeInterval timeIntervalSinceNow;
@end
