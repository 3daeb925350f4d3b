// Gesture recognisers: a target and action, and whether they recognise.
#pragma once

#import <Foundation/Foundation.h>

@interface NSGestureRecognizer : NSObject
- (instancetype)initWithTarget:(id)target action:(SEL)action;
@property(getter=isEnabled) BOOL enabled;
@end
