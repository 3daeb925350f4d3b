// The root class and the NSObject protocol.
#pragma once

#include <objc/objc.h>

@class NSString;

@protocol NSObject
@property(readonly) unsigned long hash;
- (BOOL)isKindOfClass:(Class)aClass;
@property(readonly, copy) NSString* description;
@end

OBJC_ROOT_CLASS
@interface NSObject <NSObject>
+ (instancetype)alloc;
+ (instancetype)new;
+ (Class)class;
- (instancetype)init;
@end
