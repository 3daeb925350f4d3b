// Requests, delivered notifications and the user's responses.
#pragma once

#import <Foundation/Foundation.h>
#import <UserNotifications/UNNotificationContent.h>

// Links a notification's stages: a request pairs content with an identifier, a delivered
// notification wraps the request with its date, and a response wraps the notification with the
// chosen action.
@interface UNNotificationTrigger : NSObject <NSCopying>
@end

@interface UNNotificationRequest : NSObject <NSCopying>
+ (instancetype)requestWithIdentifier:(NSString*)identifier
                              content:(UNNotificationContent*)content
                              trigger:(UNNotificationTrigger*)trigger;
// Adding a request whose identifier is already in use replaces the earlier notification.
@property(readonly, copy) NSString* identifier;
@property(readonly, copy) UNNotificationContent* content;
@end

@interface UNNotification : NSObject <NSCopying>
@property(readonly, copy) NSDate* date;
@property(readonly, copy) UNNotificationRequest* request;
@end

@interface UNNotificationResponse : NSObject <NSCopying>
@property(readonly, copy) UNNotification* notification;
@property(readonly, copy) NSString* actionIdentifier;
@end
