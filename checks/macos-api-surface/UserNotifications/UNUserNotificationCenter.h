// The user-notification centre and its delegate.
#pragma once

#import <Foundation/Foundation.h>
#import <UserNotifications/UNNotificationRequest.h>
#import <UserNotifications/UNNotificationSettings.h>

// Only converted from raw values: the sources name no case.
typedef NS_OPTIONS(NSUInteger, UNNotificationPresentationOptions) {};

// Asks for permission, posts requests and lists delivered notifications, answering later through
// completion handlers. The delegate hears of notifications that arrive while the application is in
// the foreground, and of the user's responses. The centre's completion handlers may run on a
// background thread, so main-thread work must be dispatched from them.
extern NSErrorDomain const UNErrorDomain;

// Declared ahead because the centre's delegate property and the protocol's methods refer to each
// other.
@protocol UNUserNotificationCenterDelegate;

@interface UNUserNotificationCenter : NSObject
+ (UNUserNotificationCenter*)currentNotificationCenter;
// Weak, so something else must keep the delegate alive. Set it before the application finishes
// launching, or a response that launched it can be missed.
@property(weak) id<UNUserNotificationCenterDelegate> delegate;
- (void)getNotificationSettingsWithCompletionHandler:
    (void (^)(UNNotificationSettings* settings))completionHandler;
- (void)requestAuthorizationWithOptions:(UNAuthorizationOptions)options
                      completionHandler:(void (^)(BOOL granted, NSError* error))completionHandler;
- (void)addNotificationRequest:(UNNotificationRequest*)request
         withCompletionHandler:(void (^)(NSError* error))completionHandler;
- (void)getDeliveredNotificationsWithCompletionHandler:
    (void (^)(NSArray<UNNotification*>* notifications))completionHandler;
@end

@protocol UNUserNotificationCenterDelegate <NSObject>
@optional
- (void)userNotificationCenter:(UNUserNotificationCenter*)center
       willPresentNotification:(UNNotification*)notification
         withCompletionHandler:
             (void (^)(UNNotificationPresentationOptions options))completionHandler;
- (void)userNotificationCenter:(UNUserNotificationCenter*)center
    didReceiveNotificationResponse:(UNNotificationResponse*)response
             withCompletionHandler:(void (^)(void))completionHandler;
@end
