// Authorization: statuses, options, settings.
#pragma once

#import <Foundation/Foundation.h>

// Only converted from raw values: the sources name no case.
typedef NS_ENUM(NSInteger, UNAuthorizationStatus) {};

// Only converted from raw values: the sources name no case.
typedef NS_OPTIONS(NSUInteger, UNAuthorizationOptions) {};

@interface UNNotificationSettings : NSObject <NSCopying>
@property(readonly) UNAuthorizationStatus authorizationStatus;
@end
