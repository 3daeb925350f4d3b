// NSNumber (and the literals @(...) that make one).
#pragma once

#include <Foundation/NSObjCRuntime.h>
#include <Foundation/NSObject.h>

// Boxes scalars as objects, so that they can go into collections and preferences.
@interface NSValue : NSObject <NSCopying>
@property(readonly) const char* objCType;
@end

@interface NSNumber : NSValue
+ (NSNumber*)numberWithBool:(BOOL)value;
+ (NSNumber*)numberWithLongLong:(long long)value;
+ (NSNumber*)numberWithUnsignedLongLong:(unsigned long long)value;
+ (NSNumber*)numberWithDouble:(double)value;
@property(readonly) BOOL boolValue;
// The accessors convert rather than check how the number was made: one boxed from 2.7 reads as 2
// here.
@property(readonly) long long longLongValue;
@property(readonly) unsigned long long unsignedLongLongValue;
@property(readonly) double doubleValue;
@property(readonly) NSInteger integerValue;
@end
