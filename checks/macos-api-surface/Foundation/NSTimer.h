// Timers on a run loop.
#pragma once

#import <Foundation/NSDate.h>
#import <Foundation/NSObject.h>

// Makes a block-based timer that fires only after it is added to a run loop; invalidate ends it.
@interface NSTimer : NSObject
+ (NSTimer*)timerWithTimeInterval:(NSTimeInterval)interval
                          repeats:(BOOL)repeats
                            block:(void (^)(NSTimer* timer))block;
- (void)invalidate;
@end
