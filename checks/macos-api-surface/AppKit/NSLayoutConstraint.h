// Auto Layout constraints, priorities and attributes.
#pragma once

#import <AppKit/NSAnimationContext.h>
#import <Foundation/Foundation.h>

// Declares the rules Auto Layout solves, with their strengths and the edges or axes they refer to.
// Views linked by a constraint must share an ancestor before it is activated, or AppKit raises an
// exception.
typedef float NSLayoutPriority;
// Must hold, whereas anything below 1000 may give way: a width at 750 yields to a conflicting one
// at 1000.
static const NSLayoutPriority NSLayoutPriorityRequired = 1000;
static const NSLayoutPriority NSLayoutPriorityDefaultHigh = 750;

typedef NS_ENUM(NSInteger, NSLayoutConstraintOrientation) {
  NSLayoutConstraintOrientationHorizontal = 0,
  NSLayoutConstraintOrientationVertical = 1,
};

typedef NS_ENUM(NSInteger, NSLayoutAttribute) {
  NSLayoutAttributeTop = 3,
  NSLayoutAttributeBottom = 4,
  NSLayoutAttributeLeading = 5,
  NSLayoutAttributeTrailing = 6,
  NSLayoutAttributeCenterX = 9,
  NSLayoutAttributeCenterY = 10,
};

@interface NSLayoutConstraint : NSObject <NSAnimatablePropertyContainer>
@property CGFloat constant;
// Set before activation: moving an installed constraint from 1000 to a lower value raises an
// exception.
@property NSLayoutPriority priority;
@property(getter=isActive) BOOL active;
+ (void)activateConstraints:(NSArray<NSLayoutConstraint*>*)constraints;
+ (void)deactivateConstraints:(NSArray<NSLayoutConstraint*>*)constraints;
@end
