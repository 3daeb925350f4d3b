// Standard folders.
#pragma once

#import <Foundation/NSObjCRuntime.h>
#import <Foundation/NSObject.h>

// Looks up standard folders, such as the user's Application Support, as URLs.
@class NSURL;
@class NSArray<ObjectType>;

// Directories are plain numbered cases, while the domains below are bits that may be combined.
typedef NS_ENUM(NSUInteger, NSSearchPathDirectory) {
  NSApplicationSupportDirectory = 14,
};

typedef NS_OPTIONS(NSUInteger, NSSearchPathDomainMask) {
  NSUserDomainMask = 1,
};

@interface NSFileManager : NSObject
@property(class, readonly, strong) NSFileManager* defaultManager;
- (NSArray<NSURL*>*)URLsForDirectory:(NSSearchPathDirectory)directory
                           inDomains:(NSSearchPathDomainMask)domainMask;
@end
