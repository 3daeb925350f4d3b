// Events: a local monitor of key presses and the characters they type.
#pragma once

#import <Foundation/Foundation.h>

typedef NS_OPTIONS(unsigned long long, NSEventMask) {
  NSEventMaskKeyDown = 1ULL << 10,
};

@interface NSEvent : NSObject <NSCopying>
@property(readonly, copy) NSString* charactersIgnoringModifiers;
+ (id)addLocalMonitorForEventsMatchingMask:(NSEventMask)mask
                                   handler:(NSEvent* (^)(NSEvent* event))block;
@end
