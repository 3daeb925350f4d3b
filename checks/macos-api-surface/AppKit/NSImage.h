// Images: system symbols, and images drawn by a handler at each display.
#pragma once

#import <Foundation/Foundation.h>

@interface NSImage : NSObject <NSCopying>
+ (NSImage*)imageWithSystemSymbolName:(NSString*)name
             accessibilityDescription:(NSString*)description;
+ (NSImage*)imageWithSize:(NSSize)size
                  flipped:(BOOL)drawingHandlerShouldBeCalledWithFlippedContext
           drawingHandler:(BOOL (^)(NSRect dstRect))drawingHandler;
// The template flag as methods: `template` is a keyword of Objective-C++.
- (BOOL)isTemplate;
- (void)setTemplate:(BOOL)isTemplate;
@end
