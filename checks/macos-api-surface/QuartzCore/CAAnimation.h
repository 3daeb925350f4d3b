// Basic and spring animations of a layer's key path.
#pragma once

#import <Foundation/Foundation.h>
#import <QuartzCore/CAMediaTiming.h>

// Describes animations that take a layer's property, named by key path, from one value to another;
// nothing runs until the animation is added to a layer.
@class CAMediaTimingFunction;

@interface CAAnimation : NSObject <CAMediaTiming>
@property(strong) CAMediaTimingFunction* timingFunction;
@end

@interface CAPropertyAnimation : CAAnimation
+ (instancetype)animationWithKeyPath:(NSString*)path;
@end

@interface CABasicAnimation : CAPropertyAnimation
@property(strong) id fromValue;
@property(strong) id toValue;
@end

@interface CASpringAnimation : CABasicAnimation
@property CGFloat mass;
@property CGFloat stiffness;
@property CGFloat damping;
// Estimated from the spring's parameters; duration does not follow it unless set.
@property(readonly) CFTimeInterval settlingDuration;
@end
