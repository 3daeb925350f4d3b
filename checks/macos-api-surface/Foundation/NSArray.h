// NSArray and NSMutableArray.
#pragma once

#include <Foundation/NSEnumerator.h>
#include <Foundation/NSObjCRuntime.h>
#include <Foundation/NSObject.h>

// Declares ordered collections, immutable and growable; array[i] calls the subscript method, and
// @[...] literals call arrayWithObjects:count:.
@interface NSArray<__covariant ObjectType>
    : NSObject <NSCopying, NSMutableCopying, NSFastEnumeration>
@property(readonly) NSUInteger count;
+ (instancetype)array;
+ (instancetype)arrayWithObjects:(const ObjectType[])objects count:(NSUInteger)cnt;
- (ObjectType)objectAtIndexedSubscript:(NSUInteger)idx;
// Nil for an empty array, where a subscript of 0 would raise.
@property(readonly) ObjectType firstObject;
@end

@interface NSMutableArray<ObjectType> : NSArray <ObjectType>
+ (instancetype)arrayWithCapacity:(NSUInteger)numItems;
- (void)addObject:(ObjectType)anObject;
@end
