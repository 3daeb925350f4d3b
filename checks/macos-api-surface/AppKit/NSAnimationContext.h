// Animation groups and the animator proxies of animatable objects.
#pragma once

#import <Foundation/Foundation.h>

@protocol NSAnimatablePropertyContainer
- (instancetype)animator;
@end

@interface NSAnimationContext : NSObject
+ (void)runAnimationGroup:(void (^)(NSAnimationContext* context))changes
        completionHandler:(void (^)(void))completionHandler;
@property NSTimeInterval duration;
@property BOOL allowsImplicitAnimation;
@end
