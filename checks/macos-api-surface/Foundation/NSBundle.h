// The application's bundle.
#pragma once

#include <Foundation/NSObject.h>

@class NSString, NSURL;
@class NSDictionary<KeyType, ObjectType>;

@interface NSBundle : NSObject
@property(class, readonly, strong) NSBundle* mainBundle;
@property(readonly, copy) NSString* bundlePath;
@property(readonly, copy) NSString* executablePath;
// Nil when there is no identifier in an Info.plist, as for a bare executable.
@property(readonly, copy) NSString* bundleIdentifier;
@property(readonly, copy) NSDictionary<NSString*, id>* infoDictionary;
- (id)objectForInfoDictionaryKey:(NSString*)key;
@end
