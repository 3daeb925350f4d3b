// The application's own login item.
#pragma once

#import <Foundation/Foundation.h>

// Only converted from raw values: the sources name no case.
typedef NS_ENUM(NSInteger, SMAppServiceStatus) {};

@interface SMAppService : NSObject
@property(class, readonly) SMAppService* mainAppService;
@property(readonly) SMAppServiceStatus status;
- (BOOL)registerAndReturnError:(NSError**)error;
- (BOOL)unregisterAndReturnError:(NSError**)error;
+ (void)openSystemSettingsLoginItems;
@end
