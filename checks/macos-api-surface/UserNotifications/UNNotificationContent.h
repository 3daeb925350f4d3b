// A notification's content and sound.
#pragma once

#import <Foundation/Foundation.h>

// Holds what a notification shows and plays. The mutable subclass redeclares the same properties
// as writable, so content is filled in there and then passed on as the immutable type.
@interface UNNotificationSound : NSObject <NSCopying>
@property(class, readonly, copy) UNNotificationSound* defaultSound;
@end

@interface UNNotificationContent : NSObject <NSCopying, NSMutableCopying>
@property(readonly, copy) NSString* title;
@property(readonly, copy) NSString* body;
@property(readonly, copy) UNNotificationSound* sound;
@end

@interface UNMutableNotificationContent : UNNotificationContent
@property(copy) NSString* title;
@property(copy) NSString* body;
// Nil delivers without a sound.
@property(copy) UNNotificationSound* sound;
@end
