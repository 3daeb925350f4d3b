// The timing of an animation: start, length, repetition, fill.
#pragma once

#import <CoreFoundation/CoreFoundation.h>
#import <Foundation/Foundation.h>

typedef NSString* CAMediaTimingFillMode;
extern CAMediaTimingFillMode const kCAFillModeBackwards;

@protocol CAMediaTiming
@property CFTimeInterval beginTime;
@property CFTimeInterval duration;
@property float repeatCount;
@property BOOL autoreverses;
@property(copy) CAMediaTimingFillMode fillMode;
@end
