// Notifications and the notification centre.
#pragma once

#include <Foundation/NSObjCRuntime.h>
#include <Foundation/NSObject.h>

// Delivers named notifications to registered blocks; addObserverForName returns a token that must
// be passed to removeObserver to end delivery. A nil name or object matches any, and a nil queue
// runs the block on the posting thread.
@class NSString, NSOperationQueue;
@class NSDictionary<KeyType, ObjectType>;
typedef NSString* NSNotificationName;

@interface NSNotification : NSObject <NSCopying>
@property(readonly, copy) NSNotificationName name;
@end

@interface NSNotificationCenter : NSObject
@property(class, readonly, strong) NSNotificationCenter* defaultCenter;
- (id<NSObject>)addObserverForName:(NSNotificationName)name
                            object:(id)obj
                             queue:(NSOperationQueue*)queue
                        usingBlock:(void (^)(NSNotification* notification))block;
- (void)removeObserver:(id)observer;
@end
