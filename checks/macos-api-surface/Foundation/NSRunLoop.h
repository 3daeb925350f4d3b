// The main run loop and its modes.
#pragma once

#import <Foundation/NSObject.h>

// Runs timers and input on the main thread, by mode.
@class NSDate, NSString, NSTimer;
typedef NSString* NSRunLoopMode;

extern NSRunLoopMode const NSDefaultRunLoopMode;
// Stands for a set of modes, so a timer added under it also fires during event tracking.
extern NSRunLoopMode const NSRunLoopCommonModes;

@interface NSRunLoop : NSObject
@property(class, readonly, strong) NSRunLoop* mainRunLoop;
- (void)addTimer:(NSTimer*)timer forMode:(NSRunLoopMode)mode;
- (BOOL)runMode:(NSRunLoopMode)mode beforeDate:(NSDate*)limitDate;
@end
